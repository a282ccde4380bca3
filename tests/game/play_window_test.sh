#!/bin/sh
# The play command's promise: under a display the game opens its "Kavrel - "
# window, runs its state loop and stays up until it is stopped.
#   play_window_test.sh <game dir holding kavrel>
set -u
game_dir=$1

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }
cd "$game_dir" || exit 1
./kavrel >kavrel.out 2>&1 &
pid=$!
# SDL turns SIGTERM into a quit request, which the game ignores like every
# other quit request: only SIGKILL stops it from outside.
cleanup() { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap cleanup EXIT

found=""
tries=0
while [ "$tries" -lt 100 ]; do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Kavrel - '; then
        found=yes
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
done
if [ -z "$found" ]; then
    echo "no \"Kavrel - \" window appeared" >&2
    cat kavrel.out >&2
    exit 1
fi
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the game stopped on its own" >&2
    cat kavrel.out >&2
    exit 1
fi
echo "window up and the game still running after 3 s"
