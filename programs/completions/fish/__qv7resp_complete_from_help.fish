# What the fish completions of the qv7resp tools share. Fish loads this file the first time one of
# them calls __qv7resp_complete_from_help, and the helpers below come with it.

# Declares the completion of a qv7resp tool's options from its own --help, so that the completion
# and the program cannot drift apart: every "  -x, --name=ARG" or "      --name" line of the help
# becomes an option, which takes a value when the help shows one.
function __qv7resp_complete_from_help --argument-names program
    for line in ($program --help 2>/dev/null)
        set -l long (string match -r -g -- '^  (?:-[A-Za-z], |    )--([a-z][a-z-]*)' $line)
        test -n "$long"; or continue
        set -l option -c $program -l $long
        set -l short (string match -r -g -- '^  -([A-Za-z]), ' $line)
        test -n "$short"; and set -a option -s $short
        string match -q -r -- "^  (?:-[A-Za-z], |    )--$long=" $line; and set -a option -r
        complete $option
    end
end

# The edition the command line names so far (-e NAME, --edition NAME or --edition=NAME).
function __qv7resp_edition
    set -l words (commandline -opc)
    set -l edition
    set -l from
    for i in (seq 2 (count $words))
        switch $words[$i]
            case -e --edition
                set edition $words[(math $i + 1)]
            case '--edition=*'
                set edition (string replace -- --edition= '' $words[$i])
            case '-e?*'
                set edition (string sub -s 3 -- $words[$i])
            case --from
                set from $words[(math $i + 1)]
            case '--from=*'
                set from (string replace -- --from= '' $words[$i])
        end
    end
    # Else the edition the first COMP of the --from file names.
    if test -z "$edition"; and test -n "$from"; and test -f "$from"; and test -r "$from"
        set edition (sed -n 's/^COMP[[:space:]]*=[[:space:]]*//p' -- $from 2>/dev/null | head -n 1 | tr -d '\r')
    end
    printf '%s\n' $edition
end

# What the program as it was typed lists, so that a build tree's copy lists its own catalogues.
function __qv7resp_list
    set -l program (commandline -opc)[1]
    $program --list $argv 2>/dev/null
end

# The response files (*.rsp in any case) and the folders that the word being typed begins.
function __qv7resp_response_files
    set -l token (commandline -ct)
    for file in $token*
        if test -d $file
            echo $file/
        else if string match -q -r -i -- '\.rsp$' $file
            echo $file
        end
    end
end
