#!/usr/bin/env bash
# The command-line tools as whole processes, timed with hyperfine, each beside what it is measured
# against; prints the ratios of the mean times.
#   bench/tools_bench.sh [BUILD_DIR]   (default build/, as ./test leaves it)
#
#   qv7resp-check on 10,000 filled-in Harbor files in one call, beside cat of them (aim: 2x or less)
#   qv7resp-check on one file, beside /bin/true                               (aim: 3x or less)
#   qv7resp-make writing a Harbor file with ten keywords set, beside /bin/true (aim: 3x or less)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
BUILD=${1:-$ROOT/build}
install_missing hyperfine
CHECK=$BUILD/programs/qv7resp-check/qv7resp-check
MAKE=$BUILD/programs/qv7resp-make/qv7resp-make
[ -x "$CHECK" ] && [ -x "$MAKE" ] || { echo "build first: ./test" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SETTINGS=(-s DIAGLEVEL=3 -s MAXAGENTS=400 -s MAXCAGENTS=200 -s NNAME=NODE01 -s QV7COMM=TCPIP,NETBIOS
          -s SYSADM_GROUP=ADMINS -s CPUSPEED=0.25 -s AGENTPRI=SYSTEM -s IPX_SOCKET=87A2 -s QV7NBSESSIONS=5,16,254)
"$MAKE" -e Harbor -c Manuals -c "Load Gauge" "${SETTINGS[@]}" -o "$WORK/harbor.rsp"
mkdir "$WORK/files"
for i in $(seq -w 1 10000); do cp "$WORK/harbor.rsp" "$WORK/files/harbor-$i.rsp"; done
"$CHECK" "$WORK"/files/*.rsp   # clean, or the timing means nothing

# mean time of each command, in seconds, as hyperfine measured it
measure() {
    hyperfine --style none --warmup 3 --min-runs "$1" --export-json "$WORK/times.json" "${@:2}" >/dev/null
    grep -o '"mean": [0-9.eE+-]*' "$WORK/times.json" | cut -d' ' -f2
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

cd "$WORK/files"
read -r check_all cat_all < <(measure 10 "$CHECK *.rsp" "cat *.rsp > /dev/null" | paste -sd' ')
read -r check_one true_one < <(measure 200 "$CHECK harbor-00001.rsp" "/bin/true" | paste -sd' ')
read -r make_one true_two < <(measure 200 "$MAKE -e Harbor ${SETTINGS[*]} -o $WORK/made.rsp --force" "/bin/true" | paste -sd' ')

printf 'check 10,000 files: %.4f s, cat: %.4f s, ratio %s (aim 2 or less)\n' "$check_all" "$cat_all" "$(ratio "$check_all" "$cat_all")"
printf 'check one file:     %.5f s, true: %.5f s, ratio %s (aim 3 or less)\n' "$check_one" "$true_one" "$(ratio "$check_one" "$true_one")"
printf 'make one file:      %.5f s, true: %.5f s, ratio %s (aim 3 or less)\n' "$make_one" "$true_two" "$(ratio "$make_one" "$true_two")"
