#!/bin/sh
# Starts and stops the X server that the tests which need a window share.
#   xvfb.sh start STATE_DIR   start Xvfb on a free display; STATE_DIR/display and STATE_DIR/pid describe it
#   xvfb.sh stop STATE_DIR    stop that server by its process id
#   xvfb.sh run CMD [ARGS]    run one command under a server of its own
set -u

start_server() {
    state=$1
    mkdir -p "$state"
    number=90
    while [ "$number" -lt 190 ]; do
        if [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ]; then
            # Detached from the caller's output, so that CTest does not wait for it.
            Xvfb ":$number" -screen 0 800x600x24 -nolisten tcp -noreset \
                >"$state/xvfb.log" 2>&1 </dev/null &
            pid=$!
            tries=0
            while [ "$tries" -lt 100 ]; do
                if ! kill -0 "$pid" 2>/dev/null; then
                    break
                fi
                if xdpyinfo -display ":$number" >/dev/null 2>&1; then
                    # A server that another run started on the same number
                    # at the same moment answers too: the lock file names
                    # the one that holds the display.
                    owner=""
                    read -r owner <"/tmp/.X${number}-lock" 2>/dev/null
                    [ "$owner" = "$pid" ] || break
                    echo ":$number" >"$state/display"
                    echo "$pid" >"$state/pid"
                    return 0
                fi
                sleep 0.1
                tries=$((tries + 1))
            done
            kill "$pid" 2>/dev/null
        fi
        number=$((number + 1))
    done
    echo "xvfb.sh: no X server could be started" >&2
    return 1
}

stop_server() {
    state=$1
    [ -f "$state/pid" ] || return 0
    pid=$(cat "$state/pid")
    kill "$pid" 2>/dev/null
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    rm -f "$state/pid" "$state/display"
    return 0
}

case "${1:-}" in
    start) start_server "$2" ;;
    stop) stop_server "$2" ;;
    run)
        shift
        state=$(mktemp -d)
        start_server "$state" || exit 1
        DISPLAY=$(cat "$state/display") "$@"
        status=$?
        stop_server "$state"
        rm -rf "$state"
        exit "$status"
        ;;
    *) echo "usage: $0 start|stop STATE_DIR | run CMD [ARGS]" >&2; exit 2 ;;
esac
