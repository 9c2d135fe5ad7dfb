#!/usr/bin/env bash
# Shows what a screen reader learns of the dialog's edition box through AT-SPI (the bus Orca
# reads), on a virtual desktop: its role, name, labelled-by relation, list items and interfaces,
# before and after the Down key.
#   scripts/accessibility.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"

install_missing "${PROGRAM_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus xdotool
build_dialog >/dev/null

dump=$(mktemp)
trap 'rm -f "$dump"' EXIT
cat >"$dump" <<'PYTHON'
import pyatspi

def combo_boxes(accessible):
    found = [accessible] if accessible.getRoleName() == 'combo box' else []
    for child in accessible:
        if child is not None:
            found += combo_boxes(child)
    return found

for application in pyatspi.Registry.getDesktop(0):
    if application is None or application.name != 'qv7resp':
        continue
    for box in combo_boxes(application):
        labels = [relation.getTarget(0).name for relation in box.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        items = [item.name for item in box.getChildAtIndex(0)] if box.childCount else []
        print(f"  role: {box.getRoleName()}\n  name: {box.name}\n  labelled by: {labels}\n"
              f"  items: {items}\n  interfaces: {pyatspi.utils.listInterfaces(box)}")
PYTHON

runtime=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$3"
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    sleep 1
    source "$1/scripts/start_dialog.sh"
    start_dialog "$1"
    echo "The edition box:"; /usr/bin/python3 "$2"
    xdotool key Down; sleep 0.5
    echo "After Down:"; /usr/bin/python3 "$2"
    kill $program
' _ "$ROOT" "$dump" "$runtime" 2>/dev/null
rm -rf "$runtime"
