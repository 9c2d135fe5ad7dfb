#!/usr/bin/env bash
# Peak memory of qv7resp-check reporting every problem (--max-problems=0) of files of bad lines,
# in each report format: it should not grow with the number of problems.
#   bench/report_memory.sh [BUILD_DIR] [MEGABYTES...]   (default build/, 10 and 200)
# Aim: under 16 MB in every format, and the largest file's peak no more than the smallest's.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
shift || true
SIZES=("${@:-10 200}")
CHECK=$BUILD/programs/qv7resp-check/qv7resp-check
[ -x "$CHECK" ] || { echo "build first: ./test" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The peak resident memory of a command, in MB, as the kernel counted it for the finished child.
peak() {
    python3 - "$@" <<'PY'
import os, subprocess, sys
with open(os.devnull, "wb") as null:
    child = subprocess.Popen(sys.argv[1:], stdout=null, stderr=null)
    _, _, usage = os.wait4(child.pid, 0)
print(f"{usage.ru_maxrss / 1024:.1f}")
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
