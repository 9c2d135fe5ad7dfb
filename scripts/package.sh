#!/usr/bin/env bash
# Builds the Debian package qv7resp_<version>_amd64.deb in build-package/ and checks it: the
# desktop entry with desktop-file-validate, the AppStream data with appstreamcli, the package with
# lintian, which must report no error and no warning (its pedantic tags are printed too).
#   scripts/package.sh        then: sudo apt install ./build-package/qv7resp_*.deb
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
DIR=$ROOT/build-package

install_missing "${PROGRAM_PACKAGES[@]}" dpkg-dev lintian desktop-file-utils appstream libxml2-utils emscripten
WEB_PAGE=$("$ROOT/scripts/web.sh" "$ROOT/build-web" | tail -1)
desktop-file-validate "$ROOT/programs/qv7resp/desktop/qv7resp.desktop" "$ROOT/programs/qv7resp-edit/desktop/qv7resp-edit.desktop"
xmllint --noout "$ROOT/programs/qv7resp-edit/desktop/qv7resp-response.xml"
appstreamcli validate --pedantic --no-net "$ROOT/programs/qv7resp/desktop/org.qv7resp.qv7resp.metainfo.xml" \
    "$ROOT/programs/qv7resp-edit/desktop/org.qv7resp.qv7resp_edit.metainfo.xml"

# Built as Debian builds its packages: optimised and hardened by dpkg-buildflags' flags alone (the
# Release type keeps NDEBUG, not its own -O3), without tests or benchmarks, and
# reproducibly: every time in the package and its files is the changelog's last entry's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$ROOT/packaging/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$ROOT" -B "$DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DBUILD_TESTING=OFF \
        -DQV7RESP_BENCHMARKS=OFF -DQV7RESP_WEB_PAGE="$WEB_PAGE" >/dev/null
cmake --build "$DIR" --parallel "$(nproc)"
rm -f "$DIR"/qv7resp_*.deb
(cd "$DIR" && cpack -G DEB >/dev/null)
PACKAGE=$(ls "$DIR"/qv7resp_*_amd64.deb)
lintian --pedantic --fail-on error,warning --tag-display-limit 0 --info "$PACKAGE"
echo "$PACKAGE"
