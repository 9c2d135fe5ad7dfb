#!/usr/bin/env bash
# Builds the fuzzers with clang and runs one of them.
#   scripts/fuzz.sh [SECONDS] [FUZZER]   (default 600 s, response_checker_fuzzer; the others are
#                                        install_directory_fuzzer and language_server_fuzzer). The
#                                        corpus is kept in build-fuzz/corpus-FUZZER.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
SECONDS_TO_RUN=${1:-600}
FUZZER=${2:-response_checker_fuzzer}

install_missing cmake make nlohmann-json3-dev "${FUZZ_PACKAGES[@]}"
cmake -S "$ROOT/tests/fuzz" -B "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build-fuzz" --parallel "$(nproc)" --target "$FUZZER"
mkdir -p "$ROOT/build-fuzz/corpus-$FUZZER"
dictionary=()
[ -f "$ROOT/tests/fuzz/${FUZZER%_fuzzer}.dict" ] && dictionary=(-dict="$ROOT/tests/fuzz/${FUZZER%_fuzzer}.dict")
"$ROOT/build-fuzz/$FUZZER" -max_total_time="$SECONDS_TO_RUN" -max_len=8192 "${dictionary[@]}" "$ROOT/build-fuzz/corpus-$FUZZER"
