# fish completion for qv7resp-lsp: its options, from its --help, and their values.
__qv7resp_complete_from_help qv7resp-lsp
complete -c qv7resp-lsp -f
complete -c qv7resp-lsp -l code-page -x -a '437 932 936 949 950'
complete -c qv7resp-lsp -l log-level -x -a 'error info debug'
