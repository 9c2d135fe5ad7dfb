# fish completion for qv7resp-edit: its options, from its --help, and the response file to open.
__qv7resp_complete_from_help qv7resp-edit
complete -c qv7resp-edit -l code-page -x -a '437 932 936 949 950'
# The response file to open, and folders to look in.
complete -c qv7resp-edit -f -a '(__qv7resp_response_files)'
