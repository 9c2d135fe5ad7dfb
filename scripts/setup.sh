# Sourced by ./run and ./test: installs the Debian packages the build needs that are missing,
# then configures and builds in the given directory. Safe to run again.

# The packages the program alone needs to build; those the tests and benchmarks need besides; and
# those that running the program on a desktop needs besides.
PROGRAM_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libgl-dev libxcb1-dev nlohmann-json3-dev fonts-dejavu-core)
BUILD_PACKAGES=("${PROGRAM_PACKAGES[@]}" libgtest-dev libbenchmark-dev xvfb x11-utils xdotool python3-jsonschema strace neovim vim libkf5syntaxhighlighting-tools emacs-nox elpa-eglot git pre-commit ansible-core bash-completion zsh fish emscripten chromium chromium-driver python3-selenium)
# The npm registry's audit of the web page needs npm, which a Node.js from elsewhere may bring itself.
command -v npm >/dev/null || BUILD_PACKAGES+=(npm)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
DESKTOP_PACKAGES=(xvfb xauth)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        # Debian's minimal install has no sudo: say what root has to run, and install nothing.
        if ! command -v sudo >/dev/null; then
            echo "$(basename "$0"): missing Debian packages: ${missing[*]}; install them as root with: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [BUILD_OPTION...] [-- CMAKE_OPTION...]
configure_and_build() {
    local dir=$1
    shift
    local build=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        build+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)" "${build[@]}"
}

# build_dialog: the dialog alone in build-run/, as ./run and the scripts that show it build it:
# optimised without debugging information, the sources compiled in batches of twelve (a unity
# build, which reads each header once a batch), the quickest build of a fast program. The tests'
# builds compile every source on its own, which keeps each one's includes honest.
# build_dialog [TARGET...]: the dialog's, or the named programs' (qv7resp-edit).
build_dialog() {
    local targets=("${@:-qv7resp}")
    BUILD_TYPE=Release configure_and_build "$ROOT/build-run" --target "${targets[@]}" -- -DBUILD_TESTING=OFF -DQV7RESP_BENCHMARKS=OFF \
        -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12
}
