#!/usr/bin/env bash
# Builds the web page with Debian's emscripten in build-web/: the core compiled to WebAssembly and
# the page around it, one file, build-web/qv7resp.html, that needs no server.
#   scripts/web.sh [BUILD_DIR]   (default build-web/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DIR=${1:-$ROOT/build-web}
# emscripten's JavaScript optimiser takes its modules from Debian's Node.js packages.
export NODE_PATH=/usr/share/nodejs
# Its cache of system libraries is Debian's, built already; a private copy where that one cannot be
# written (the libraries a program needs that are not in it yet are built there once).
if [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE=$DIR/emscripten-cache
    [ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi
emcmake cmake -S "$ROOT/programs/qv7resp-web" -B "$DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$DIR" --parallel "$(nproc)"
echo "$DIR/qv7resp.html"
