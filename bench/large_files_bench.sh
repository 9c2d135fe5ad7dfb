#!/usr/bin/env bash
# The command-line tools on large files, timed with hyperfine: a 10 MB file of long comment lines
# and a file of 200,000 comment lines, each a Harbor file around them.
#   bench/large_files_bench.sh [BUILD_DIR] [BASELINE_BUILD_DIR]
#
#   qv7resp-make --from FILE -s DIAGLEVEL=4 -o OUT: one line changed in the file's own layout
#   qv7resp-make --from FILE --reformat ...:       the file laid out again, as a new one is
#   qv7resp-check --diff FILE, on a file with LF line ends: every line to mend
#   qv7resp-check --fix FILE, on a clean copy:      nothing to mend, the check alone
#   qv7resp-check FILE                              what the others are measured against
# With a baseline build, the same make commands of that build beside them (aim: no slower).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
BUILD=${1:-$ROOT/build}
BASELINE=${2:-}
install_missing hyperfine
CHECK=$BUILD/programs/qv7resp-check/qv7resp-check
MAKE=$BUILD/programs/qv7resp-make/qv7resp-make
[ -x "$CHECK" ] && [ -x "$MAKE" ] || { echo "build first: ./test" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HARBOR=$ROOT/examples/harbor.rsp
# A Harbor file with LINES comment lines of WIDTH bytes after its title.
large_file() {
    { head -n 1 "$HARBOR"
      awk -v lines="$2" -v width="$3" 'BEGIN { s = "* "; while (length(s) < width - 1) s = s "x"; for (i = 0; i < lines; i++) printf "%s%d\r\n", s, i % 10 }'
      tail -n +2 "$HARBOR"; } > "$1"
}
large_file "$WORK/ten-mb.rsp" 100000 98
large_file "$WORK/lines.rsp" 200000 40

mean() { grep -o '"mean": [0-9.eE+-]*' "$WORK/times.json" | cut -d' ' -f2 | paste -sd' '; }
for file in ten-mb lines; do
    in=$WORK/$file.rsp
    sed 's/\r$//' "$in" > "$WORK/$file-lf.rsp"
    "$CHECK" --no-config "$in"   # clean, or the timing means nothing
    commands=("$MAKE --from $in -s DIAGLEVEL=4 -o $WORK/out.rsp --force"
              "$MAKE --from $in --reformat -s DIAGLEVEL=4 -o $WORK/out.rsp --force"
              "$CHECK --no-config --diff $WORK/$file-lf.rsp > /dev/null || true"
              "$CHECK --no-config --fix $in"
              "$CHECK --no-config $in")
    [ -n "$BASELINE" ] && commands+=("$BASELINE/programs/qv7resp-make/qv7resp-make --from $in -s DIAGLEVEL=4 -o $WORK/out.rsp --force")
    hyperfine --style none --warmup 2 --min-runs 10 --export-json "$WORK/times.json" "${commands[@]}" >/dev/null
    read -r from reformat diff fix check baseline < <(mean; echo)
    printf '%s: make --from %.3f s, --reformat %.3f s; check --diff %.3f s, --fix %.3f s, check %.3f s' \
        "$file" "$from" "$reformat" "$diff" "$fix" "$check"
    [ -n "$BASELINE" ] && printf '; baseline make --from %.3f s' "$baseline"
    printf '\n'
done
