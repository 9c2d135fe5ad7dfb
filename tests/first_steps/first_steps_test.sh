#!/usr/bin/env bash
# The README's two commands on a machine as a new user has it: run from a copy of the clone by an
# ordinary user with no sudo, with the system's package database and build tools stood in for by
# small scripts, so that what ./run and ./test would install, and what they say, can be seen.
#   first_steps_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A copy of what the commands read, where an ordinary user can reach it.
mkdir -p "$work/clone/scripts" "$work/bin"
cp "$source_dir/run" "$source_dir/test" "$work/clone/"
cp "$source_dir/scripts/setup.sh" "$work/clone/scripts/"
# The tools the scripts may call; no sudo, and no apt-get, so that an install would fail loudly.
for tool in bash dirname basename id grep cat nproc; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
# A package database whose answer is set by $INSTALLED (yes or no), and a build that builds nothing.
printf '#!/bin/bash\n[ "$INSTALLED" = yes ] && printf "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/bash\nexit 0\n' >"$work/bin/cmake"
chmod -R a+rX "$work"
chmod 0755 "$work/bin/dpkg-query" "$work/bin/cmake"

# Runs ./NAME in the copy as an ordinary user (nobody, when this runs as root), without a display.
as_user() {
    local installed=$1 command=$2
    local user=()
    [ "$(id -u)" -eq 0 ] && user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    (cd "$work/clone" && "${user[@]}" /usr/bin/env -i PATH="$work/bin" HOME="$work" INSTALLED="$installed" "./$command" \
        >"$work/out" 2>"$work/err") && status=0 || status=$?
}

# The lists as the commands see them, with the commands' PATH (which has no npm of its own).
packages_of() { /usr/bin/env -i PATH="$work/bin" bash -c "source '$work/clone/scripts/setup.sh'; echo \"\${$1[*]}\""; }
program_packages=$(packages_of PROGRAM_PACKAGES)
desktop_packages=$(packages_of DESKTOP_PACKAGES)
build_packages=$(packages_of BUILD_PACKAGES)

for command in run test; do
    as_user no "$command"
    if [ "$command" = run ]; then wanted="$program_packages $desktop_packages"; else wanted=$build_packages; fi
    expected="$command: missing Debian packages: $wanted; install them as root with: apt-get update && apt-get install --no-install-recommends $wanted"
    [ "$status" -eq 1 ] || fail "./$command without sudo: status $status, not 1"
    [ "$(cat "$work/err")" = "$expected" ] || fail "./$command without sudo said: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "./$command without sudo printed: $(cat "$work/out")"
done

# Everything there, but no display: how to run the dialog on a virtual display, which ./run installs.
as_user yes run
[ "$status" -eq 1 ] || fail "./run without a display: status $status, not 1"
[ "$(cat "$work/err")" = "./run: no display to open (DISPLAY is not set); run it on a desktop, or on a virtual display: xvfb-run -a ./run" ] ||
    fail "./run without a display said: $(cat "$work/err")"
case " $desktop_packages " in *" xvfb "*) ;; *) fail "./run does not install xvfb, which its advice needs" ;; esac

[ "$failures" -eq 0 ]
