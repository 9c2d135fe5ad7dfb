#!/usr/bin/env bash
# Peak memory of qv7resp-check reporting every problem (--max-problems=0) of files of bad lines,
# in each report format: it should not grow with the number of problems. Then 1,000,000 lines of
# one keyword given again and again, and of one unknown keyword, beside a file of as many comment
# lines (the floor), with the time each takes; and ten seconds of `yes 'DIAGLEVEL = 3'`.
#   bench/report_memory.sh [BUILD_DIR] [MEGABYTES...]   (default build/, 10 and 200)
# Aim: under 16 MB in every format, the largest file's peak no more than the smallest's, the
# repeated and unknown keywords at the comment lines' peak, and unknown keywords as fast as known.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
shift || true
SIZES=("${@:-10 200}")
CHECK=$BUILD/programs/qv7resp-check/qv7resp-check
[ -x "$CHECK" ] || { echo "build first: ./test" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The peak resident memory of a command, in MB, as the kernel counted it for the finished child;
# with "time", the processor time it took too.
peak() {
    python3 - "$@" <<'PY'
import os, subprocess, sys
timed = sys.argv[1] == "time"
command = sys.argv[2:] if timed else sys.argv[1:]
with open(os.devnull, "wb") as null:
    child = subprocess.Popen(command, stdout=null, stderr=null)
    _, _, usage = os.wait4(child.pid, 0)
print(f"{usage.ru_maxrss / 1024:.1f}" + (f" MB peak, {usage.ru_utime + usage.ru_stime:.2f} s" if timed else ""))
PY
}

for size in ${SIZES[*]}; do
    file=$WORK/bad-$size.rsp
    python3 - "$ROOT/examples/harbor.rsp" "$file" "$size" <<'PY'
import sys
header = open(sys.argv[1], "rb").read()
lines = int(sys.argv[3]) * 1024 * 1024 // 10
with open(sys.argv[2], "wb") as out:
    out.write(header)
    for _ in range(lines // 100000):
        out.write(b"BAD LINE\r\n" * 100000)
PY
    for format in text json sarif github; do
        printf '%4s MB of bad lines, %-6s: %s MB peak\n' "$size" "$format" "$(peak "$CHECK" --max-problems=0 --format="$format" "$file")"
    done
done

for kind in comment repeated unknown; do
    file=$WORK/$kind.rsp
    case $kind in
        comment)  line='* a comment of the file' ;;
        repeated) line='DIAGLEVEL = 3' ;;
        unknown)  line='DIAGLEVL = 3' ;;
    esac
    { cat "$ROOT/examples/harbor.rsp"; awk -v line="$line" 'BEGIN { for (i = 0; i < 1000000; i++) printf "%s\r\n", line }'; } > "$file"
    for format in text json sarif github gitlab checkstyle; do
        printf '1,000,000 %-8s lines, %-10s: %s\n' "$kind" "$format" "$(peak time "$CHECK" --max-problems=0 --format="$format" "$file")"
    done
done
printf "10 s of yes 'DIAGLEVEL = 3': %s MB peak\n" \
    "$(peak /bin/sh -c "yes 'DIAGLEVEL = 3' | timeout 10 $CHECK --max-problems=0 - > /dev/null; exit 0")"
