#!/usr/bin/env bash
# Builds the install-directory fuzzer with clang and runs it.
#   scripts/fuzz.sh [SECONDS]   (default 600); the corpus is kept in build-fuzz/corpus
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"

install_missing cmake make "${FUZZ_PACKAGES[@]}"
cmake -S "$ROOT/tests/fuzz" -B "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build-fuzz" --parallel "$(nproc)"
mkdir -p "$ROOT/build-fuzz/corpus"
"$ROOT/build-fuzz/install_directory_fuzzer" -max_total_time="${1:-600}" -max_len=300 "$ROOT/build-fuzz/corpus"
