#!/bin/sh
# Sets up, builds and runs Kavrel on Debian 12. Run as root, or as a user
# who may use sudo: the first run installs the packages that are missing.
#
#   ./kavrel.sh play     build, then start the game
#   ./kavrel.sh test     build, then run every test
#   ./kavrel.sh bench    build, then run the benchmarks (arguments go to them)
#   ./kavrel.sh build    build only
#   ./kavrel.sh sanitize build with AddressSanitizer and UndefinedBehavior-
#                        Sanitizer (in build-sanitize), then run every test
#   ./kavrel.sh fuzz [SECONDS [HARNESS...]]
#                        build the libFuzzer harnesses with clang (in
#                        build-fuzz), then run each for SECONDS (default 60)
#
# KAVREL_BUILD_DIR names the build folder of play, test, bench and build
# (default: build); KAVREL_WERROR=ON turns warnings into errors.
set -eu

cd "$(dirname "$0")"
build_dir=${KAVREL_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 4)

packages="build-essential cmake pkg-config libgtest-dev libbenchmark-dev
  libsdl1.2-dev libsdl-image1.2-dev libsdl-console-dev libglu1-mesa-dev
  libopenal-dev libalut-dev libvorbis-dev liblua5.1-0-dev
  libpng-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth xdotool x11-utils x11-apps mesa-utils imagemagick sox vorbis-tools"
# The fuzzers need clang and its sanitizer runtimes; only fuzz installs them.
fuzz_packages="clang libclang-rt-14-dev"

install_missing_packages() {
    missing=""
    for package in $packages ${extra_packages:-}; do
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
    sanitize)
        install_missing_packages
        cmake -S . -B build-sanitize -DKAVREL_SANITIZE=ON -DKAVREL_BUILD_BENCH=OFF
        cmake --build build-sanitize -j "$jobs"
        # Only system libraries are suppressed (see the file). Their frames
        # carry no frame pointers, so only full stacks reach the names the
        # suppressions match; under full stacks llvmpipe's compiled shaders
        # must not register their unwind tables (see the preloaded file).
        # Mesa unloads its driver when a display closes, and what the
        # driver's globals pointed to would then look leaked: preloaded, the
        # driver stays (ahead of the sanitizer runtime, which does not mind).
        # What SDL_console keeps is marked by another preloaded file.
        # The heap-limit tests need failed allocations to return null.
        # LD_PRELOAD and the sanitizers' options split at spaces and colons:
        # the files they name are reached through links in a folder whose
        # path has neither, wherever the checkout lies.
        links=$(mktemp -d /tmp/kavrel-sanitize.XXXXXX)
        trap 'rm -rf "$links"' EXIT
        ln -s "$PWD/build-sanitize/libjit_frames_unregistered.so" "$PWD/build-sanitize/libconsole_kept_memory.so" \
            "$PWD/tests/support/lsan.supp" "$links/"
        preload="$links/libjit_frames_unregistered.so $links/libconsole_kept_memory.so"
        for dir in /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri; do
            if [ -f "$dir/swrast_dri.so" ]; then
                preload="$dir/swrast_dri.so $preload"
                break
            fi
        done
        export LD_PRELOAD="$preload"
        export LSAN_OPTIONS="suppressions=$links/lsan.supp:print_suppressions=0"
        export ASAN_OPTIONS="allocator_may_return_null=1:fast_unwind_on_malloc=0:verify_asan_link_order=0"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
        ;;
    fuzz)
        shift
        extra_packages=$fuzz_packages
        install_missing_packages
        seconds=${1:-60}
        [ $# -eq 0 ] || shift
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKAVREL_FUZZ=ON -DKAVREL_BUILD_TESTS=OFF \
            -DKAVREL_BUILD_BENCH=OFF
        cmake --build build-fuzz -j "$jobs"
        exec tests/fuzz/run.sh build-fuzz "$seconds" "$@"
        ;;
    *)
        echo "usage: $0 play|test|bench|build|sanitize|fuzz" >&2
        exit 2
        ;;
esac
