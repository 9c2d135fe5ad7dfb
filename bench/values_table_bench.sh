#!/usr/bin/env bash
# qv7resp-make --values over a table of machines: the time for 10,000 rows beside `cp` of the same
# 10,000 files, every file compared with the one `qv7resp-make --from TEMPLATE -s ...` writes for
# its row, and the peak memory for 100, 10,000 and 100,000 rows.
#   bench/values_table_bench.sh [BUILD_DIR]   (default build/)
# Aim: peak memory flat in the rows (the names' hashes, 12 bytes a row, are all that grows); each
# file written whole and synced, so a few times cp's time, which syncs nothing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
MAKE=$BUILD/programs/qv7resp-make/qv7resp-make
[ -x "$MAKE" ] || { echo "build first: ./test" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

# Peak resident memory in MB and the wall time of a command, as the kernel counted them.
measure() {
    /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
if status != 0:
    sys.exit(f"{sys.argv[1:]} failed")
print(f"{usage.ru_maxrss / 1024:.1f} MB peak, {time.monotonic() - start:.2f} s")
PY
}

table() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
random.seed(1)
components = ["Manuals", "Load Gauge", "Chart Studio", "Catalog Console", "Windows Bridge"]
with open(sys.argv[2], "w", newline="") as out:
    out.write("output,NNAME,DIAGLEVEL,MAXAGENTS,components\r\n")
    for row in range(int(sys.argv[1])):
        chosen = ",".join(c for c in components if random.random() < 0.5)
        out.write(f"h{row}.rsp,H{row},{random.randint(0, 4)},{random.randint(1, 64000)},\"{chosen}\"\r\n")
PY
}

"$MAKE" -e Harbor -c Manuals -s DIAGLEVEL=1 -o "$WORK/template.rsp"

table 10000 "$WORK/hosts.csv"
mkdir "$WORK/out" "$WORK/copy"
echo "10,000 rows, --values:      $(measure "$MAKE" --from "$WORK/template.rsp" --values "$WORK/hosts.csv" -O "$WORK/out")"
echo "10,000 files, cp:           $(measure cp -r "$WORK/out/." "$WORK/copy")"

# Every file, against one run of the program for its row.
/usr/bin/python3 - "$MAKE" "$WORK/template.rsp" "$WORK/hosts.csv" "$WORK/out" <<'PY'
import concurrent.futures, csv, os, subprocess, sys
make, template, table, folder = sys.argv[1:]
def same(row):
    output, nname, diag, maxagents, components = row
    arguments = [make, "--from", template, "-s", "NNAME=" + nname, "-s", "DIAGLEVEL=" + diag, "-s", "MAXAGENTS=" + maxagents]
    for name in filter(None, components.split(",")):
        arguments += ["-c", name]
    one = subprocess.run(arguments, capture_output=True, check=True).stdout
    with open(os.path.join(folder, output), "rb") as made:
        return made.read() == one
with open(table, newline="") as rows:
    reader = csv.reader(rows)
    next(reader)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        results = list(pool.map(same, reader))
if not all(results):
    sys.exit(f"{results.count(False)} files differ from one run's")
print(f"{len(results):,} files: each equals qv7resp-make --from TEMPLATE -s ... for its row")
PY

for rows in 100 10000 100000; do
    table "$rows" "$WORK/t-$rows.csv"
    rm -rf "$WORK/m" && mkdir "$WORK/m"
    printf '%7d rows, --values:  %s\n' "$rows" "$(measure "$MAKE" --from "$WORK/template.rsp" --values "$WORK/t-$rows.csv" -O "$WORK/m")"
done
