#!/bin/sh
# Runs the self-test battery unattended: starts kavrel-selftest in the game's
# working directory, plays the keys that the five waiting tests need through
# real X input, and judges the transcript.
#   run_battery.sh <game dir holding kavrel-selftest> <transcript file> <folder of the expected fixed lines>
# The display is $DISPLAY, or the shared X server named by $KAVREL_XVFB_STATE.
# Fails on a "TEST FAILURE in " line, an allocator error line, a non-zero
# exit, a battery that does not finish in time, fixed lines that differ from
# the expected ones, and on keys that did not reach their test. The transcript
# is printed on failure.
set -u
game_dir=$1
transcript=$(realpath -m "$2")
expected_dir=$(realpath -m "$3")
# Screenshots of the waiting tests are kept beside the transcript.
shots=$(dirname "$transcript")
mkdir -p "$shots" || exit 1

if [ -n "${KAVREL_XVFB_STATE:-}" ] && [ -f "$KAVREL_XVFB_STATE/display" ]; then
    DISPLAY=$(cat "$KAVREL_XVFB_STATE/display")
    export DISPLAY
fi
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }

# How long each test may take to show what the driver waits for, and the
# whole run, in seconds; well within CTest's own timeout.
STEP_TIMEOUT=60
RUN_DEADLINE=240
CONSOLE_TEXT="console line from the self-test"

cd "$game_dir" || exit 1
: >"$transcript"
./kavrel-selftest >"$transcript" 2>&1 &
pid=$!
started=$(date +%s)

release_keys() {
    for key in Escape Right Left Control_L grave 1 2 3 4 5; do
        xdotool keyup "$key" 2>/dev/null
    done
}
cleanup() {
    kill -KILL "$pid" 2>/dev/null
    release_keys
}
trap cleanup EXIT

fail() {
    echo "self-test battery: $*" >&2
    echo "----- transcript ($transcript) -----" >&2
    cat "$transcript" >&2
    exit 1
}

seen() { grep -qF -- "$1" "$transcript"; }
running() { kill -0 "$pid" 2>/dev/null; }
out_of_time() { [ $(($(date +%s) - started)) -ge "$RUN_DEADLINE" ]; }

# A key held long enough for several frames to see it, then released: the
# tests read the held state, not the press.
hold() {
    xdotool keydown "$1"
    sleep "${2:-0.3}"
    xdotool keyup "$1"
}

# Escape ends a test at the frame that sees it and the next test opens its
# window at once; a window opened while Escape is still down starts with it
# held, which would end that test too. So Escape is only tapped, a little
# longer at every try in case the frames are slower than the tap.
ESCAPE_TAPS="0.08 0.08 0.16 0.16 0.24 0.32 0.4"

# Saves the screen as <name>.png beside the transcript; prints its path.
shot() {
    file="$shots/$1.png"
    import -window root "$file" || fail "no screenshot $file"
    echo "$file"
}

# Whether the screenshot is black but for a few stray pixels, which is what
# shows while no test draws. A line of console text lights about a thousand.
is_black() {
    lit=$(convert "$1" -colorspace gray -threshold 10% -format '%[fx:int(mean*w*h)]' info:)
    [ "${lit:-0}" -lt 200 ]
}

# Whether two screenshots differ in more than a few pixels.
differ() {
    pixels=$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | awk '{ print int($1) }')
    [ "${pixels:-0}" -gt 100 ]
}

# Holds the key until the screen changes under it: proof that the test in
# front reads it. Fails after the step's timeout.
hold_until_screen_changes() {
    key=$1
    seconds=$2
    name=$3
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    while :; do
        running || fail "ended before $name"
        [ "$(date +%s)" -lt "$deadline" ] || fail "$key never changed $name within $STEP_TIMEOUT s"
        before=$(shot "$name-before")
        hold "$key" "$seconds"
        after=$(shot "$name")
        if ! is_black "$after" && differ "$before" "$after"; then
            return 0
        fi
    done
}

# Waits until the transcript holds the text.
wait_for() {
    text=$1
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    while ! seen "$text"; do
        running || seen "$text" || fail "ended before \"$text\""
        [ "$(date +%s)" -lt "$deadline" ] || fail "no \"$text\" within $STEP_TIMEOUT s"
        sleep 0.1
    done
}

# Holds the key again and again until the transcript holds the text, waiting
# up to the given tenths of a second after each hold: a key played before a
# test's loop has started is lost, and one played again before the text
# could show would reach the next test. The wait covers what runs between
# the key's effect and the text.
press_until() {
    key=$1
    text=$2
    settle=${3:-10}
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    taps=$ESCAPE_TAPS
    while ! seen "$text"; do
        running || seen "$text" || fail "ended before \"$text\""
        [ "$(date +%s)" -lt "$deadline" ] || fail "$key never led to \"$text\" within $STEP_TIMEOUT s"
        if [ "$key" = Escape ]; then
            tap=${taps%% *}
            [ "$taps" = "${taps#* }" ] || taps=${taps#* }
            hold Escape "$tap"
        else
            hold "$key"
        fi
        tries=0
        while [ "$tries" -lt "$settle" ] && ! seen "$text"; do
            sleep 0.1
            tries=$((tries + 1))
        done
    done
}

# 1. The statistics page: Escape, which the allocator test's first line follows.
press_until Escape "allocating v..." 20

# 2. The load screen, after the weapon test and two quick tests that print
# nothing: the bar filled by the right arrow until it shows and taken back a
# little by the left, then Escape; the timer test follows after its 1.5 s
# wait.
wait_for "TestingSweetie::testWeapon()..."
hold_until_screen_changes Right 1 loadscreen
hold Left 0.5
press_until Escape "testTime = " 40

# 3. The slide viewer: the left arrow asks for slide -1, which has no
# picture, so its report shows that the keys arrive; then two right presses
# (slide 0, also missing, then slide 1) and time for the cube to show it.
wait_for "after reset: timer elapsed seconds:"
press_until Left "slide-1.png]" 20
press_until Right "slide0.png]" 20
sleep 0.3
hold Right
sleep 3
is_black "$(shot slides)" && fail "the slide viewer drew nothing"
press_until Escape "Press Number Keys to switch between menus" 40

# 4. The menus: every screen by its digit, then Escape.
for digit in 2 3 4 5 1; do
    hold_until_screen_changes "$digit" 0.3 "menu$digit"
done
# The console test sets up a whole new window and its menus before its line
# shows, which under a loaded machine takes seconds: a second tap sent
# meanwhile would end that test too, so the wait is long.
press_until Escape "testLua(): PRESS ESCAPE TO SKIP..." 150

# 5. The console: shown with left Ctrl and the back-quote held together, one
# typed line that Lua prints, then Escape, which hides the console and ends
# the test. A toggle that came too early is tried again.
attempts=0
while ! seen "$CONSOLE_TEXT"; do
    [ "$attempts" -lt 4 ] || fail "the console line never ran"
    running || fail "ended before the console line ran"
    sleep 0.5
    xdotool keydown Control_L keydown grave
    sleep 0.3
    xdotool keyup grave keyup Control_L
    sleep 0.8
    xdotool type --delay 30 "cout(\"$CONSOLE_TEXT\\n\")"
    xdotool key Return
    sleep 0.5
    attempts=$((attempts + 1))
done
# The console is drawn on the screen surface of the test's own window: an
# empty screen here means it still draws on a surface that is gone.
is_black "$(shot console)" && fail "the console ran the line but is not on the screen"
press_until Escape "testLua()... done."

# The rest of the battery runs through on its own.
while running; do
    out_of_time && fail "still running after $RUN_DEADLINE s"
    sleep 0.2
done
wait "$pid"
status=$?
trap - EXIT
release_keys

[ "$status" -eq 0 ] || fail "exit status $status"
if grep -q "TEST FAILURE in " "$transcript"; then
    fail "failed checks: $(grep -c "TEST FAILURE in " "$transcript")"
fi
if grep -qE "Unable to free memory|Out of memory\." "$transcript"; then
    fail "the allocator reported an error"
fi
# The allocator test's twelve lines and the base object test's 23, in order
# and with nothing between them.
for block in memmanager baseobject; do
    expected="$expected_dir/$block.txt"
    first=$(head -n 1 "$expected")
    count=$(wc -l <"$expected")
    actual=$(grep -n -x -F -- "$first" "$transcript" | head -n 1 | cut -d: -f1)
    [ -n "$actual" ] || fail "no \"$first\" line"
    if ! tail -n "+$actual" "$transcript" | head -n "$count" | diff "$expected" - >&2; then
        fail "the lines from \"$first\" differ from $expected"
    fi
done
echo "self-test battery passed; transcript in $transcript"
