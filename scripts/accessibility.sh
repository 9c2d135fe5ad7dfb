#!/usr/bin/env bash
# Shows what a screen reader learns through AT-SPI (the bus Orca reads), on a virtual desktop: of
# the dialog's edition box, its role, name, labelled-by relation, list items and interfaces, before
# and after the Down key; of the editor's keyword table, its column headers, and the row header and
# each cell of DIAGLEVEL's row, one field at a time.
#   scripts/accessibility.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"

install_missing "${PROGRAM_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus xdotool
build_dialog qv7resp qv7resp-edit >/dev/null

dump=$(mktemp)
trap 'rm -f "$dump"' EXIT
# python3 DUMP combo: the dialog's edition box; python3 DUMP table: the editor's keyword table.
cat >"$dump" <<'PYTHON'
import sys
import pyatspi

def having_role(accessible, role):
    found = [accessible] if accessible.getRoleName() == role else []
    for child in accessible:
        if child is not None:
            found += having_role(child, role)
    return found

def show_combo_box(box):
    labels = [relation.getTarget(0).name for relation in box.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    items = [item.name for item in box.getChildAtIndex(0)] if box.childCount else []
    print(f"  role: {box.getRoleName()}\n  name: {box.name}\n  labelled by: {labels}\n"
          f"  items: {items}\n  interfaces: {pyatspi.utils.listInterfaces(box)}")

def show_table(table):
    cells = table.queryTable()
    print(f"  table: {table.name}, {cells.nRows} rows, {cells.nColumns} columns")
    print(f"  column headers: {[cells.getColumnHeader(c).name for c in range(cells.nColumns)]}")
    for row in range(cells.nRows):
        if cells.getAccessibleAt(row, 0).name == 'DIAGLEVEL':
            print(f"  row {row} header: {cells.getRowHeader(row).name}")
            print(f"  its cells: {[cells.getAccessibleAt(row, c).name for c in range(cells.nColumns)]}")

program, role, show = {'combo': ('qv7resp', 'combo box', show_combo_box),
                       'table': ('qv7resp-edit', 'table', show_table)}[sys.argv[1]]
for application in pyatspi.Registry.getDesktop(0):
    if application is not None and application.name == program:
        for accessible in having_role(application, role):
            show(accessible)
PYTHON

runtime=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$3"
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    sleep 1
    source "$1/scripts/start_dialog.sh"
    start_dialog "$1"
    echo "The edition box:"; /usr/bin/python3 "$2" combo
    xdotool key Down; sleep 0.5
    echo "After Down:"; /usr/bin/python3 "$2" combo
    kill $program
    "$1/build-run/programs/qv7resp-edit/qv7resp-edit" --code-page=437 "$1/examples/harbor.rsp" &
    program=$!
    xdotool search --sync --name "harbor.rsp - qv7resp-edit" >/dev/null
    sleep 1
    echo "The editor'"'"'s keyword table:"; /usr/bin/python3 "$2" table
    kill $program
' _ "$ROOT" "$dump" "$runtime" 2>/dev/null
rm -rf "$runtime"
