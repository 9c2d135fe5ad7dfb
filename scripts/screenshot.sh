#!/usr/bin/env bash
# Takes a screenshot of the dialog as a user sees it, on a virtual desktop, for the README.
#   scripts/screenshot.sh [OUTPUT]   (default docs/dialog.png)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
OUTPUT=${1:-$ROOT/docs/dialog.png}

install_missing "${PROGRAM_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" imagemagick xdotool openbox
build_dialog >/dev/null

# A window manager draws the frame: title bar, system menu and close button.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox >/dev/null 2>&1 &
    sleep 0.5
    source "$1/scripts/start_dialog.sh"
    start_dialog "$1"
    import -frame -window "$window" "$2"
    kill $program
' _ "$ROOT" "$OUTPUT"
echo "$OUTPUT"
