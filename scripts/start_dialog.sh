# Sourced on a (virtual) display by the scripts that show the dialog.
# start_dialog ROOT: starts the dialog that build_dialog built and waits until its window is up:
# $program is then its process, $window its X window.
start_dialog() {
    "$1/build-run/programs/qv7resp/qv7resp" 2>/dev/null &
    program=$!
    for _ in $(seq 50); do
        window=$(xdotool search --name "OXM QV7 Create Installation Response File" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 0.5
}
