#!/bin/sh
# Sets up, builds and runs Kavrel on Debian 12. Run as root, or as a user
# who may use sudo: the first run installs the packages that are missing.
#
#   ./kavrel.sh play     build, then start the game
#   ./kavrel.sh test     build, then run every test
#   ./kavrel.sh bench    build, then run the benchmarks (arguments go to them)
#   ./kavrel.sh build    build only
#
# KAVREL_BUILD_DIR names the build folder (default: build); KAVREL_WERROR=ON
# turns warnings into errors.
set -eu

cd "$(dirname "$0")"
build_dir=${KAVREL_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 4)

packages="build-essential cmake pkg-config libgtest-dev libbenchmark-dev
  libsdl1.2-dev libsdl-image1.2-dev libsdl-console-dev libglu1-mesa-dev
  libopenal-dev libalut-dev libvorbis-dev liblua5.1-0-dev
  libpng-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth xdotool x11-utils x11-apps mesa-utils imagemagick sox vorbis-tools"

install_missing_packages() {
    missing=""
    for package in $packages; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root="sudo"
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
}

build() {
    install_missing_packages
    cmake -S . -B "$build_dir" -DKAVREL_WERROR="${KAVREL_WERROR:-OFF}"
    cmake --build "$build_dir" -j "$jobs"
}

case "${1:-}" in
    play)
        build
        cd "$build_dir/run/Game"
        exec ./kavrel
        ;;
    test)
        build
        exec ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
        ;;
    bench)
        shift
        build
        # The renderer's benchmarks need a window: give the run a server of
        # its own, with the same sound driver and GL threads as the tests.
        export ALSOFT_DRIVERS=null LP_NUM_THREADS=2
        exec tests/support/xvfb.sh run "$build_dir/bench/kavrel_bench" "$@"
        ;;
    build)
        build
        ;;
    *)
        echo "usage: $0 play|test|bench|build" >&2
        exit 2
        ;;
esac
