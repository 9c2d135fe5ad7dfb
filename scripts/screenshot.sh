#!/usr/bin/env bash
# Takes screenshots of the dialog and of the editor as a user sees them, on a virtual desktop, for
# the README; the editor with the example file of the usual mistakes open.
#   scripts/screenshot.sh [OUTPUT [EDITOR_OUTPUT]]   (default docs/dialog.png, docs/editor.png)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
OUTPUT=${1:-$ROOT/docs/dialog.png}
EDITOR_OUTPUT=${2:-$ROOT/docs/editor.png}

install_missing "${PROGRAM_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" imagemagick xdotool openbox
build_dialog qv7resp qv7resp-edit >/dev/null

# A window manager draws the frame: title bar, system menu and close button.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox >/dev/null 2>&1 &
    sleep 0.5
    source "$1/scripts/start_dialog.sh"
    start_dialog "$1"
    import -frame -window "$window" "$2"
    kill $program
    "$1/build-run/programs/qv7resp-edit/qv7resp-edit" --code-page=437 "$1/examples/harbor-mistakes.rsp" 2>/dev/null &
    editor=$!
    window=$(xdotool search --sync --name "harbor-mistakes.rsp - qv7resp-edit" | head -n 1)
    sleep 1
    import -frame -window "$window" "$3"
    kill $editor
' _ "$ROOT" "$OUTPUT" "$EDITOR_OUTPUT"
echo "$OUTPUT $EDITOR_OUTPUT"
