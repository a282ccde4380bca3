#!/bin/sh
# A whole game played by real X input on the game binary in its run tree:
# the intro, every menu screen, a volume slider, the binding dialogue, the
# level behind its load screen, play with the HUD and the console, leaving
# and resuming, the ending and the statistics page, and Quit. Every screen
# is captured into the artefact folder and checked by a few of its pixels.
# Given a number of seconds, the level is also played that long, with the
# console used now and then. A sanitizer's report in the game's output fails
# the run. PLAY_THROUGH_SLOWDOWN (a whole factor, default 1) lengthens every
# press and every wait, for a build whose frames are that much slower.
#   play_through_test.sh <game dir holding kavrel> <artefact dir> [play seconds]
set -u
game_dir=$1
shots=$2
play_seconds=${3:-0}
slowdown=${PLAY_THROUGH_SLOWDOWN:-1}

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }
mkdir -p "$shots" || exit 1
rm -f "$shots"/*.png
out="$shots/kavrel.out"
failures=0

cd "$game_dir" || exit 1
./kavrel >"$out" 2>&1 &
pid=$!
# SDL turns SIGTERM into a quit request, which the game ignores: only
# SIGKILL stops it from outside.
cleanup() { kill -KILL "$pid" 2>/dev/null; }
trap cleanup EXIT

# pause SECONDS: sleeps that long times the slowdown.
pause() {
    sleep "$(awk -v seconds="$1" -v factor="$slowdown" 'BEGIN { print seconds * factor }')"
}

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

shot() { import -window root "$shots/$1.png"; }

# "r g b" of one pixel of a capture, screen coordinates from the top left.
pixel() {
    convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r+.5)] %[fx:int(255*p{$2,$3}.g+.5)] %[fx:int(255*p{$2,$3}.b+.5)]" info:
}

# Whether the pixel is within 24 of the colour in every channel.
near() {
    set -- $(pixel "$1" "$2" "$3") "$4" "$5" "$6"
    [ $(( ($1 - $4) * ($1 - $4) <= 576 && ($2 - $5) * ($2 - $5) <= 576 && ($3 - $6) * ($3 - $6) <= 576 )) -eq 1 ]
}

# expect CAPTURE WHAT X Y R G B: the pixel shows the colour.
expect() {
    near "$1" "$3" "$4" "$5" "$6" "$7" || fail "$1: $2 at ($3, $4) is $(pixel "$1" "$3" "$4"), expected $5 $6 $7"
}

# The main menu by its moon and the beam under its flying saucer.
is_main_menu() {
    near "$1" 110 32 226 230 214 && near "$1" 644 398 63 115 91
}

is_options() { near "$1" 710 44 169 172 162 && near "$1" 710 356 95 102 113; }
is_sound() { near "$1" 56 86 137 140 132 && near "$1" 506 500 243 221 92; }
is_controls() { near "$1" 332 44 236 244 232; }
is_load_screen() { near "$1" 746 344 123 128 131 && near "$1" 626 386 18 27 33; }
is_statistics() { near "$1" 56 50 212 216 201 && near "$1" 740 284 128 136 149; }
# Play by the HUD's first visa icon.
VISA="163 204 160"
is_play() { near "$1" 20 56 $VISA; }

# await CAPTURE TENTHS TEST: captures the screen until the test passes on it,
# for up to TENTHS tenths of a second; false when it never did.
await() {
    tries=0
    while :; do
        shot "$1"
        "$3" "$1" && return 0
        tries=$((tries + 1))
        [ "$tries" -lt $(($2 * slowdown)) ] || return 1
        sleep 0.1
    done
}

# The game reads held buttons and keys once a frame: each press is held long
# enough for a slow frame to see it.
click() {
    xdotool mousemove "$1" "$2" mousedown 1
    pause 0.3
    xdotool mouseup 1
    pause 0.4
}

press() {
    hold "$1" 0.3
}

# hold KEY SECONDS: the key held down that long, then let go.
hold() {
    xdotool keydown "$1"
    pause "$2"
    xdotool keyup "$1"
    pause 0.4
}

# Types one line into the console and runs it.
console_line() {
    xdotool type --delay 30 "$1"
    xdotool key Return
    pause 0.4
}

# The console dims the HUD's first visa behind it.
is_console_open() { near "$1" 20 56 35 44 35; }
is_console_closed() { ! is_console_open "$1"; }

# Toggles the console until the capture shows it open (or closed). The
# combination is held for less than the key repeat delay, so that it types
# nothing into the console.
toggle_console() {
    attempt=0
    while [ "$attempt" -lt 3 ]; do
        xdotool keydown ctrl+grave
        pause 0.15
        xdotool keyup ctrl+grave
        await "$1" 20 "$2" && return 0
        attempt=$((attempt + 1))
    done
    fail "the console key combination did not reach $1"
}

# What the game has printed so far cannot answer the next wait_output: each
# check sees only what its own step makes the game print.
output_mark=0
mark_output() { output_mark=$(wc -c <"$out"); }

# wait_output LINE TENTHS: waits that long for the game to print the line
# (trailing blanks and carriage returns aside) after the last mark_output.
wait_output() {
    tries=0
    while [ "$tries" -lt $(($2 * slowdown)) ]; do
        tail -c +$((output_mark + 1)) "$out" | tr -d '\r' | sed 's/[[:blank:]]*$//' | grep -qxF "$1" && return 0
        sleep 0.1
        tries=$((tries + 1))
    done
    return 1
}

# play_for SECONDS: the alien walks, turns, probes and switches and uses its
# abilities until the time is up; after every round the console reports the
# visas. Bullets cost no visa meanwhile (the console takes the hit function
# away and gives it back at the end), so that the level is still in play
# afterwards with the visas it had.
play_for() {
    toggle_console long_play_console is_console_open
    console_line 'shieldedHit = c_AlienRegisterHit c_AlienRegisterHit = function() end'
    toggle_console long_play_console_closed is_console_closed
    end_time=$(($(date +%s) + $1))
    round=0
    while [ "$(date +%s)" -lt "$end_time" ]; do
        round=$((round + 1))
        hold Up 1.2
        hold Left 0.5
        press a
        hold Down 0.8
        press d
        press s
        hold Right 0.5
        toggle_console long_play_console is_console_open
        mark_output
        console_line "cout(\"round $round visas \" .. c_getNumberOfVisas() .. \"\\n\")"
        wait_output "round $round visas 2" 50 || fail "round $round of the long play: the console did not answer"
        toggle_console long_play_console_closed is_console_closed
    done
    toggle_console long_play_console is_console_open
    console_line 'c_AlienRegisterHit = shieldedHit'
    toggle_console long_play_console_closed is_console_closed
    await long_play 50 is_play || fail "the level was no longer in play after $round rounds of play"
}

tries=0
until xwininfo -root -tree 2>/dev/null | grep -q '"Kavrel - '; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] && kill -0 "$pid" 2>/dev/null || { echo "no game window" >&2; cat "$out" >&2; exit 1; }
    sleep 0.1
done
pause 2

# The intro: a click does not end it, a key does.
shot intro
is_main_menu intro && fail "the game opened on the menus, not the intro"
click 400 300
shot intro_after_click
is_main_menu intro_after_click && fail "a click ended the intro"
press space
await main_menu 50 is_main_menu || fail "a key did not lead from the intro to the main menu"

# Options, Sound, the sound slider dragged to the right, Back, Back.
click 400 250
await options 50 is_options || fail "Options did not open the options screen"
click 133 185
await sound 50 is_sound || fail "Sound did not open the sound screen"
expect sound "the sound knob at its start" 380 242 228 233 244
expect sound "the sound slider's bar right of the knob" 488 236 213 227 100
xdotool mousemove 400 230 mousedown 1
for x in 410 420 430 440 450 460 470 480; do
    pause 0.1
    xdotool mousemove "$x" 230
done
pause 0.2
xdotool mouseup 1
pause 0.4
shot sound_slider_moved
expect sound_slider_moved "the moved knob" 488 236 147 119 55
expect sound_slider_moved "the bar where the knob was" 380 242 99 190 95
click 667 540
await sound_back_to_options 50 is_options || fail "Back on the sound screen did not return to the options"

# Controls: the press that opens the screen opens the binding dialogue; k
# chooses the keyboard and w binds UP.
mark_output
click 133 415
press k
press w
await controls_binding 50 is_controls || fail "Controls did not open the controls screen"
expect controls_binding "the binding dialogue's joystick" 242 344 200 40 40
wait_output "button = 119, set = 0, set button = 119" 20 || fail "the dialogue did not bind w to UP"
click 667 540
await controls_back_to_options 50 is_options || fail "Back on the controls screen did not return to the options"
click 667 540
await options_back_to_main 50 is_main_menu || fail "Back on the options screen did not show the main menu"

# Start: the level loads behind the load screen, then play with the HUD.
xdotool mousemove 400 375 mousedown 1
pause 0.3
xdotool mouseup 1
await load_screen 40 is_load_screen || fail "no load screen after Start"
await play 600 is_play || fail "play did not begin after the load screen"
expect play "the third visa" 146 56 $VISA

# The console shows and runs what is typed as Lua.
toggle_console console is_console_open
mark_output
console_line 'cout("console " .. 6 * 7 .. "\n")'
wait_output "console 42" 20 || fail "the console line did not run as Lua to standard output"
console_line 'c_AlienRegisterHit()'
toggle_console console_closed is_console_closed
[ "$play_seconds" -eq 0 ] || play_for "$play_seconds"

# Esc leaves for the menus; Start resumes the same level: one visa is still
# gone.
press Escape
await escape_to_menu 50 is_main_menu || fail "Esc did not leave play for the main menu"
click 400 375
await resumed 50 is_play || fail "Start did not resume play"
near resumed 146 56 $VISA && fail "resumed: the third visa is back, as after a reload"
toggle_console resumed_console is_console_open
mark_output
console_line 'cout("visas after resuming " .. c_getNumberOfVisas() .. "\n")'
wait_output "visas after resuming 2" 20 || fail "Start reloaded the level instead of resuming it"

# Taking the last visa begins the ending; the statistics page follows the
# beam-up.
console_line 'c_AlienRegisterHit() c_AlienRegisterHit()'
toggle_console ending_console_closed is_console_closed
pause 2
shot ending
near ending 20 56 $VISA && fail "ending: a visa is still shown"
await statistics 200 is_statistics || fail "no statistics page after the ending"
press Escape
await statistics_to_menu 50 is_main_menu || fail "Esc on the statistics page did not lead to the main menu"

# Quit ends the process with exit code 0. Under the sanitizers the leak
# check at exit walks full stacks and takes a while.
click 400 500
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
if kill -0 "$pid" 2>/dev/null; then
    fail "Quit did not end the game"
else
    wait "$pid"
    code=$?
    [ "$code" -eq 0 ] || fail "the game ended with exit code $code"
fi
grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$out" && fail "a sanitizer reported (see the game's output)"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed; screens in $shots" >&2
    cat "$out" >&2
    exit 1
fi
echo "played through every screen; screens in $shots"
