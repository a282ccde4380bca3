#!/bin/sh
# Starts and stops the X server that the tests which need a window share.
#   xvfb.sh start STATE_DIR   start Xvfb on a free display, or join the one that STATE_DIR describes;
#                             STATE_DIR/display and STATE_DIR/pid describe it
#   xvfb.sh stop STATE_DIR    leave that server, and stop it by its process id once no run uses it
#   xvfb.sh run CMD [ARGS]    run one command under a server of its own
# A run is the process that called start, CTest in the suite. CTest's
# --repeat runs start and stop once per repetition, and two CTest runs in one
# build tree share the folder: the server stays while any run that started
# or joined it is alive and has not stopped.
set -u

# gone_within PID TENTHS: whether the process ends within that many tenths of
# a second.
gone_within() {
    tries=0
    while kill -0 "$1" 2>/dev/null; do
        [ "$tries" -lt "$2" ] || return 1
        sleep 0.1
        tries=$((tries + 1))
    done
    return 0
}

# end_server PID: TERM, then KILL for a server that is still there after five
# seconds; false when even that did not end it.
end_server() {
    kill "$1" 2>/dev/null || return 0
    gone_within "$1" 50 && return 0
    echo "xvfb.sh: X server $1 ignored TERM; killing it" >&2
    kill -KILL "$1" 2>/dev/null
    gone_within "$1" 50
}

# Whether the state describes a server that still holds its display and answers.
server_running() {
    [ -f "$1/pid" ] && [ -f "$1/display" ] || return 1
    read -r running_pid <"$1/pid"
    read -r running_display <"$1/display"
    owner=""
    read -r owner <"/tmp/.X${running_display#:}-lock" 2>/dev/null
    [ "$owner" = "$running_pid" ] && xdpyinfo -display "$running_display" >/dev/null 2>&1
}

start_server() {
    state=$1
    number=90
    while [ "$number" -lt 190 ]; do
        if [ ! -e "/tmp/.X${number}-lock" ] && [ ! -e "/tmp/.X11-unix/X${number}" ]; then
            # Detached from the caller's output, so that CTest does not wait
            # for it, and from the state's lock, which would stay held.
            Xvfb ":$number" -screen 0 800x600x24 -nolisten tcp -noreset \
                >"$state/xvfb.log" 2>&1 </dev/null 9>&- &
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
            end_server "$pid"
        fi
        number=$((number + 1))
    done
    echo "xvfb.sh: no X server could be started" >&2
    return 1
}

# Forgets the runs that ended without stopping (an interrupted CTest).
forget_ended_runs() {
    for user in "$1"/users/*; do
        [ -e "$user" ] || continue
        kill -0 "${user##*/}" 2>/dev/null || rm -f "$user"
    done
}

# The state folder's lock, held by this script until it exits.
lock_state() {
    mkdir -p "$1/users" || exit 1
    exec 9>"$1/lock"
    flock 9
}

join_server() {
    state=$1
    lock_state "$state"
    forget_ended_runs "$state"
    if ! server_running "$state"; then
        rm -f "$state"/users/* "$state/pid" "$state/display"
        start_server "$state" || return 1
    fi
    : >"$state/users/$PPID"
}

leave_server() {
    state=$1
    lock_state "$state"
    rm -f "$state/users/$PPID"
    forget_ended_runs "$state"
    [ -f "$state/pid" ] || return 0
    for user in "$state"/users/*; do
        [ -e "$user" ] && return 0
    done
    stop_server "$state"
}

stop_server() {
    state=$1
    read -r pid <"$state/pid"
    if ! end_server "$pid"; then
        echo "xvfb.sh: X server $pid did not end; $state still describes it" >&2
        return 1
    fi
    rm -f "$state/pid" "$state/display"
}

case "${1:-}" in
    start) join_server "$2" ;;
    stop) leave_server "$2" ;;
    run)
        shift
        state=$(mktemp -d)
        # An interrupted command takes its server along; the folder goes
        # unless it still describes a server that would not end.
        trap '{ [ ! -f "$state/pid" ] || stop_server "$state"; } && rm -rf "$state"' EXIT
        trap 'exit 1' INT TERM
        start_server "$state" || exit 1
        DISPLAY=$(cat "$state/display") "$@"
        exit $?
        ;;
    *) echo "usage: $0 start|stop STATE_DIR | run CMD [ARGS]" >&2; exit 2 ;;
esac
