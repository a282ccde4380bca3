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

# Every window that a test opens starts with all keys up, so a key still held
# when one test ends does not reach the next one: a hold may be as long as a
# slow frame needs. A key that no frame saw (pressed and released between two
# frames) is held again, twice as long, up to 3 s.
FIRST_HOLD=0.3
longer() { awk -v s="$1" 'BEGIN { s *= 2; print (s > 3 ? 3 : s) }'; }

# Saves the screen as <name>.png beside the transcript.
shot() {
    import -window root "$shots/$1.png" || fail "no screenshot $shots/$1.png"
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

# Takes screenshots as <name>.png until one is not black, which shows that
# the test in front draws. Fails after the step's timeout.
wait_for_picture() {
    picture=$1
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    shot "$picture"
    while is_black "$shots/$picture.png"; do
        running || fail "ended before $picture showed"
        [ "$(date +%s)" -lt "$deadline" ] || fail "nothing on the screen for $picture within $STEP_TIMEOUT s"
        sleep 0.2
        shot "$picture"
    done
}

# Waits until the screen shows something and holds still, kept as
# <name>-before.png: the test in front is up and waits for its keys.
wait_for_still_picture() {
    still=$1
    wait_for_picture "$still-before"
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    while :; do
        sleep 0.3
        shot "$still-next"
        if ! is_black "$shots/$still-next.png" && ! differ "$shots/$still-before.png" "$shots/$still-next.png"; then
            return 0
        fi
        running || fail "ended before $still"
        [ "$(date +%s)" -lt "$deadline" ] || fail "the screen never held still for $still within $STEP_TIMEOUT s"
        mv "$shots/$still-next.png" "$shots/$still-before.png"
    done
}

# Waits until the screen has changed twice, as the slide viewer's turning
# scene does at every frame: the frame that showed the second change read
# the keys after the first change was seen, so after every key played
# before this was called.
wait_for_two_frames() {
    frames=$1
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    changes=0
    shot "$frames"
    while [ "$changes" -lt 2 ]; do
        running || fail "ended before $frames"
        [ "$(date +%s)" -lt "$deadline" ] || fail "the screen stood still for $frames within $STEP_TIMEOUT s"
        shot "$frames-next"
        if differ "$shots/$frames.png" "$shots/$frames-next.png"; then
            mv "$shots/$frames-next.png" "$shots/$frames.png"
            changes=$((changes + 1))
        fi
    done
}

# Holds the key until the screen differs from how it stood before the first
# hold: proof that the test in front reads it. The frame that shows the
# change may come well after the release, so the screen is watched for a
# while after each hold before the key is held again. Fails after the step's
# timeout.
hold_until_screen_changes() {
    key=$1
    name=$2
    wait_for_still_picture "$name"
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    seconds=$FIRST_HOLD
    while :; do
        running || fail "ended before $name"
        [ "$(date +%s)" -lt "$deadline" ] || fail "$key never changed $name within $STEP_TIMEOUT s"
        hold "$key" "$seconds"
        seconds=$(longer "$seconds")
        looks=0
        while [ "$looks" -lt 10 ]; do
            shot "$name"
            if ! is_black "$shots/$name.png" && differ "$shots/$name-before.png" "$shots/$name.png"; then
                return 0
            fi
            sleep 0.3
            looks=$((looks + 1))
        done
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

# Holds the key, longer at every try, until the transcript holds the text,
# waiting up to the given tenths of a second after each hold: a key played
# before a test's loop has started is lost. The text is one that only the
# step under test prints, and the wait covers what runs between the key's
# effect and the text, so that a key played again cannot reach the test
# after it.
press_until() {
    key=$1
    text=$2
    settle=${3:-10}
    deadline=$(($(date +%s) + STEP_TIMEOUT))
    seconds=$FIRST_HOLD
    while ! seen "$text"; do
        running || seen "$text" || fail "ended before \"$text\""
        [ "$(date +%s)" -lt "$deadline" ] || fail "$key never led to \"$text\" within $STEP_TIMEOUT s"
        hold "$key" "$seconds"
        seconds=$(longer "$seconds")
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
hold_until_screen_changes Right loadscreen
hold Left 0.5
press_until Escape "testTime = " 40

# 3. The slide viewer: the left arrow asks for slide -1, which has no
# picture, so its report shows that the keys arrive; then two right presses
# (slide 0, also missing, then slide 1, whose picture the cube takes on and
# which leaves no line). The viewer takes a press only after a frame has
# seen the key up, so the second press waits for that frame. The menus test
# prints its line only once its window is up, so Escape is not played again
# before a slow start has had its time.
wait_for "after reset: timer elapsed seconds:"
press_until Left "slide-1.png]" 50
press_until Right "slide0.png]" 50
wait_for_two_frames slides-turning
hold Right 1
wait_for_picture slides
press_until Escape "Press Number Keys to switch between menus" 200

# 4. The menus: every screen by its digit, then Escape. The console test sets
# up a whole new window and its menus before its line shows, which under a
# loaded machine takes seconds: again Escape waits long before another try.
for digit in 2 3 4 5 1; do
    hold_until_screen_changes "$digit" "menu$digit"
done
press_until Escape "testLua(): PRESS ESCAPE TO SKIP..." 200

# 5. The console: shown with left Ctrl and the back-quote held together, one
# typed line that Lua prints, then Escape, which hides the console and ends
# the test. The console test draws nothing but the console on black, and on
# the screen surface of its own window: a screen that stays black means the
# console is hidden, or drawn on a surface that is gone. A toggle that no
# frame saw is played again, once the screen shows it was not.
deadline=$(($(date +%s) + STEP_TIMEOUT))
seconds=$FIRST_HOLD
shot console-shown
while is_black "$shots/console-shown.png"; do
    running || fail "ended before the console showed"
    [ "$(date +%s)" -lt "$deadline" ] || fail "the console never showed within $STEP_TIMEOUT s"
    xdotool keydown Control_L keydown grave
    sleep "$seconds"
    xdotool keyup grave keyup Control_L
    seconds=$(longer "$seconds")
    looks=0
    while [ "$looks" -lt 10 ] && shot console-shown && is_black "$shots/console-shown.png"; do
        sleep 0.3
        looks=$((looks + 1))
    done
done
# Typed again only when the line has not run long after its Return, as a
# retyped line after a slow one would merely run twice.
attempts=0
while ! grep -qx -F -- "$CONSOLE_TEXT" "$transcript"; do
    [ "$attempts" -lt 3 ] || fail "the console line never ran"
    running || fail "ended before the console line ran"
    xdotool type --delay 30 "cout(\"$CONSOLE_TEXT\\n\")"
    xdotool key Return
    tries=0
    while [ "$tries" -lt 100 ] && ! grep -qx -F -- "$CONSOLE_TEXT" "$transcript"; do
        sleep 0.1
        tries=$((tries + 1))
    done
    attempts=$((attempts + 1))
done
shot console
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
