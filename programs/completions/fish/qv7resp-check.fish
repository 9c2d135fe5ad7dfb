# fish completion for qv7resp-check: its options, from its --help, and their values.
__qv7resp_complete_from_help qv7resp-check
complete -c qv7resp-check -l code-page -x -a '437 932 936 949 950'
complete -c qv7resp-check -s f -l format -x -a 'text json sarif github gitlab checkstyle'
complete -c qv7resp-check -l color -x -a 'auto always never'
complete -c qv7resp-check -l ignore -l warn -l error -x -a '(__fish_complete_list , "qv7resp-check --list-rules | string replace -r \'\t.*\' \'\'")'
complete -c qv7resp-check -l max-problems -x
# Response files, and folders to look in or to check whole.
complete -c qv7resp-check -f -a '(__qv7resp_response_files)'
