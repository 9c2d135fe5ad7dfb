#!/usr/bin/env bash
# The syntax definitions the package installs colour each kind of line as it is: Vim's by Vim
# itself, headless, with its file type found by name and by first line; KSyntaxHighlighting's by
# its own highlighter, with the name Kate's language client matches.
#   tests/syntax/highlighting_test.sh SOURCE_DIR
set -euo pipefail
SOURCE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
printf '%s\r\n' '* OXM QV7 for Korvo - Harbor' '' 'FILE              = C:\X' '* qv7resp-check: ignore value-range -- lab' \
    'DIAGLEVEL = 3' '*DIR_CACHE         = YES or NO' 'ZARO_PASSWORD = s3cret' '* a note' > "$WORK/answers.rsp"
cp "$WORK/answers.rsp" "$WORK/by-first-line.txt"
failed=0
expect() {  # what, expected, got
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
        failed=1
    fi
}

# Vim: the group at a position of each kind of line.
cat > "$WORK/probe.vim" <<'VIM'
let out = [&filetype]
for [l, c] in [[1,1],[3,1],[3,21],[4,3],[5,1],[5,13],[6,2],[6,20],[7,1],[7,17],[8,3]]
  call add(out, synIDattr(synID(l, c, 1), 'name'))
endfor
call writefile(out, expand('%:p') . '.groups')
qa!
VIM
for file in answers.rsp by-first-line.txt; do
    (cd "$WORK" && vim -Nu NONE -i NONE -es -c "set rtp^=$SOURCE/programs/syntax/vim" -c 'filetype on' -c 'syntax on' \
        -c "edit $file" -c 'source probe.vim') || true
    expect "vim, $file" \
        "qv7resp qv7respComment qv7respHeaderWord qv7respValue qv7respException qv7respKeyword qv7respValue qv7respRangeName qv7respRange qv7respKeyword qv7respSecret qv7respComment" \
        "$(tr '\n' ' ' < "$WORK/$file.groups" | sed 's/ $//')"
done

# KSyntaxHighlighting: the formats its trace names under each line, in order.
mkdir -p "$WORK/share/org.kde.syntax-highlighting/syntax"
cp "$SOURCE/programs/syntax/kate/qv7resp.xml" "$WORK/share/org.kde.syntax-highlighting/syntax/"
XDG_DATA_HOME="$WORK/share" kate-syntax-highlighter -s qv7resp -f ansi --syntax-trace format "$WORK/answers.rsp" \
    | sed 's/\x1b\[[0-9;]*[A-Za-z]//g; s/\r$//' > "$WORK/trace"
# Under each line of the file the trace has lines of markers and of format names; the names of
# each line, without the text between the parts, joined.
formats=$(/usr/bin/python3 - "$WORK/answers.rsp" "$WORK/trace" <<'PY'
import re, sys
source = [l.rstrip("\r\n") for l in open(sys.argv[1], encoding="latin-1")]
trace = [l.rstrip("\n") for l in open(sys.argv[2], encoding="latin-1")]
out, at = [], 0
for line in source:
    while at < len(trace) and trace[at] != line:
        at += 1
    at += 1
    names = []
    while at < len(trace) and (not trace[at].strip() or set(trace[at]) <= set(" |") or trace[at] not in source):
        if trace[at].strip() and not set(trace[at]) <= set(" |"):
            names += [n for n in re.split(r"\s{2,}|^\s+", trace[at]) if n and n != "Normal Text"]
        at += 1
        if at < len(trace) and trace[at] in source:
            break
    out.append("|".join(names))
print(";".join(out))
PY
)
expect "kate" "Comment;;Header Word|Value;Exception;Keyword|Value;Range;Secret Keyword|Secret;Comment" "$formats"
exit $failed
