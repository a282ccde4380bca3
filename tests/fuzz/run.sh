#!/bin/sh
# Runs the libFuzzer harnesses of a fuzz build (KAVREL_FUZZ) on corpora
# seeded from the content that build generated.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS [HARNESS...]
#
# Each harness (default: all) runs for SECONDS on BUILD_DIR/fuzz/corpus/NAME,
# which keeps what earlier runs found; a crash, hang, leak or sanitizer
# report ends the script with failure and leaves the input that caused it
# in BUILD_DIR/fuzz/crashes. FUZZ_JOBS (default 1) runs that many fuzzing
# processes per harness at once.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
[ $# -gt 0 ] || set -- model level lua wav ogg
jobs=${FUZZ_JOBS:-1}

# A checkout whose path has a space would break the harnesses' flags: the
# extra flags below are split on spaces, so are the sanitizers' options,
# and libFuzzer starts its jobs through a shell command line that it does
# not quote. So the build folder and the tests folder are reached through
# links in a folder without one.
links=$(mktemp -d "${TMPDIR:-/tmp}/kavrel-fuzz.XXXXXX")
trap 'rm -rf "$links"' EXIT
trap 'exit 1' HUP INT TERM
case $links in
    *[[:space:]]*)
        echo "run.sh: the temporary folder $links has a space in its path; set TMPDIR to a folder without one" >&2
        exit 2
        ;;
esac
ln -s "$build" "$links/build"
ln -s "$here/.." "$links/tests"
run="$links/build/run"
work="$links/build/fuzz"
mkdir -p "$work/crashes"

# Only system libraries are suppressed: see the file for each reason.
export LSAN_OPTIONS="suppressions=$links/tests/support/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

seed() {
    corpus="$work/corpus/$1"
    shift
    mkdir -p "$corpus"
    for file in "$@"; do
        [ -f "$file" ] && cp "$file" "$corpus/seed-$(basename "$file" | tr ' ' '_')"
    done
    return 0
}

lua_dictionary() {
    cp "$here/lua.dict" "$work/lua.dict"
    # Every name of the registration table, as the start of a call.
    grep -ho '{"[A-Za-z_][A-Za-z0-9_]*", ' "$here"/../../Game/script/*.cpp |
        sed 's/^{"\(.*\)", $/"\1("/' >>"$work/lua.dict"
}

for name in "$@"; do
    extra=""
    case $name in
        model)
            seed model "$run"/Game/Assets/models/*.rtg "$run"/Game/Assets/models/*/*.rtg "$run"/Game/Assets/TestModels/*.rtg
            extra="-dict=$links/tests/fuzz/model.dict -max_len=16384"
            ;;
        level)
            seed level "$run"/Game/Assets/maps/*.lvl
            extra="-max_len=70000"
            ;;
        lua)
            seed lua "$run/Lua Scripts"/*.lua "$here"/seeds/lua/*.lua
            lua_dictionary
            extra="-dict=$work/lua.dict -max_len=4096"
            ;;
        wav)
            seed wav "$run"/Game/Assets/Sounds/*.wav
            extra="-max_len=16384"
            ;;
        ogg)
            seed ogg "$run"/Game/Assets/Sounds/*.ogg
            extra="-max_len=32768"
            ;;
        *)
            echo "unknown harness: $name" >&2
            exit 2
            ;;
    esac
    # More than one job: libFuzzer runs them as child processes, each
    # logging to fuzz-JOB.log in the working directory.
    [ "$jobs" -gt 1 ] && extra="$extra -jobs=$jobs -workers=$jobs"
    echo "== fuzz_$name for $seconds s"
    # shellcheck disable=SC2086
    (cd "$work" && "$links/build/tests/fuzz/fuzz_$name" "$work/corpus/$name" $extra -max_total_time="$seconds" \
        -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/crashes/$name-" \
        </dev/null 2>"$work/$name.log") || {
        tail -n 60 "$work/$name.log" >&2
        echo "fuzz_$name failed; its log: $build/fuzz/$name.log, the input: $build/fuzz/crashes/$name-*" >&2
        exit 1
    }
    grep -h '^stat::number_of_executed_units' "$work/$name.log" "$work"/fuzz-*.log 2>/dev/null || true
done
