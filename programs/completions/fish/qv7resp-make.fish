# fish completion for qv7resp-make: its options, from its --help, and the editions, components and
# keywords its own --list names.
__qv7resp_complete_from_help qv7resp-make
complete -c qv7resp-make -s e -l edition -x -a '(__qv7resp_list editions | string replace -r "\t.*" "")'
complete -c qv7resp-make -s c -l component -x -a '(set -l e (__qv7resp_edition); test -n "$e"; and __qv7resp_list components $e)'
complete -c qv7resp-make -s s -l set -l set-file -x -a '(set -l e (__qv7resp_edition); test -n "$e"; and __qv7resp_list keywords $e | string replace -r "\t.*" "=")'
complete -c qv7resp-make -l cfgupdate -x -a 'auto manual'
complete -c qv7resp-make -l save-backup -x -a 'yes no'
complete -c qv7resp-make -l code-page -x -a '437 932 936 949 950'
complete -c qv7resp-make -s l -l list -x -a 'editions components keywords'
complete -c qv7resp-make -s d -l directory -x
