#!/bin/bash
# The editor in a real window under Xvfb: keys typed on the X keyboard reach a
# mode lamp and the Quit question, and the window shows exactly what the
# headless run of the same input draws; child programs and the help page show
# on the text screen in the window, and the title follows the command and the
# cursor.
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
xvfb_setup xwininfo import compare convert

mkdir "$work/win" "$work/head"
for dir in win head; do printf '0\n/bin/sh\n/bin/true\n\n' >"$work/$dir/PLOTIX.opt"; done

# The same input without a window: "d" selects Add Dot, then the script ends.
printf 'key d\n' >"$work/head/script.txt"
(cd "$work/head" && timeout 60 "$exe" --headless --replay script.txt --screenshot head.png </dev/null >/dev/null 2>&1)
rc=$?
[ "$rc" -eq 3 ] || fail "headless run ended with $rc, expected 3"

cd "$work/win" || exit 1
start_plotix_window "$exe"
wait_for find_window || fail "no PLOTIX window"
# Without a window manager SDL gives its window the focus itself.
wait_for has_focus || fail "the window did not get the focus"

width=$(xwininfo -id "$win" | awk '/Width:/ { print $2 }')
height=$(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
scale=$((width / 640))
[ "$scale" -ge 2 ] && [ "$width" -eq $((640 * scale)) ] && [ "$height" -eq $((480 * scale)) ] ||
  fail "window is ${width}x${height}, not 640x480 at an integer scale of at least 2"

xdotool type d
wait_for in_trace "command: Add Dot" || fail "typing d did not select Add Dot"

convert "$work/head/head.png" -sample "$((scale * 100))%" "$work/expected.png"
same_as_headless() {
  import -window "$win" "$work/shot.png" 2>/dev/null || return 1
  [ "$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1)" = "0" ]
}
if ! wait_for same_as_headless; then
  compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1 | sed 's/^/pixels differing: /'; echo
  fail "the window does not show the headless screenshot"
fi

# One cursor: the drawn cursor goes under the pointer, and when the program
# moves its cursor by itself the pointer goes with it. Screen pixel (x, y) of
# the 640 x 480 screen is the window's block at (x, y) * scale; the cursor
# points at the pixel right of and below its top-left corner; calculator
# pixel ((x - 188) / 2, (y - 175) / 2) holds screen pixel (x, y).
eval "$(xdotool getwindowgeometry --shell "$win")"
win_x=$X
win_y=$Y
point_at() { xdotool mousemove $((win_x + $1 * scale + scale / 2)) $((win_y + $2 * scale + scale / 2)); }
# pointer_over CX CY: the pointer is over calculator pixel (CX, CY).
pointer_over() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  : "$SCREEN" "$WINDOW"  # set by xdotool too, not needed
  [ $(((X - win_x) / scale - 188)) -ge 0 ] && [ $(((Y - win_y) / scale - 175)) -ge 0 ] &&
    [ $((((X - win_x) / scale - 188) / 2)) -eq "$1" ] && [ $((((Y - win_y) / scale - 175) / 2)) -eq "$2" ]
}
messages() { grep -c -xF -- "message: $1" trace.txt 2>/dev/null; }
# click_shows MESSAGE: a left click writes MESSAGE on the message line (once more).
click_shows() {
  local before
  before=$(messages "$1")
  xdotool click 1
  wait_for [ "$(messages "$1")" -gt "$before" ]
}

# Add Dot is active: a click over the Canvas adds the dot at the pointer's pixel.
point_at 250 200
click_shows "31, 12" || fail "a click at screen pixel 250, 200 did not act at calculator pixel 31, 12"
# Arrow keys move the drawn cursor, and the pointer follows it.
xdotool key Right Right Right
wait_for pointer_over 34 12 || fail "the pointer did not follow the cursor after three arrow keys"
click_shows "34, 12" || fail "after the arrows a click did not act at calculator pixel 34, 12"
# Out of the window the pointer is free; coming back, the cursor comes to it.
xdotool mousemove 0 0
xdotool key Right Right
point_at 300 220
click_shows "56, 22" || fail "after leaving and re-entering a click did not act at the pointer's pixel"
# Copy Area: the selection's corners follow the pointer; at the end the cursor
# is back at the first corner, and so is the pointer.
xdotool type c
wait_for in_trace "command: Copy Area" || fail "typing c did not select Copy Area"
point_at 230 190
click_shows "21, 7" || fail "the area selection did not start at the pointer's pixel"
point_at 250 200
xdotool click 1
point_at 280 230
xdotool click 1
wait_for pointer_over 21 7 ||
  fail "the pointer did not return with the cursor to the first corner ($(xdotool getmouselocation))"
xdotool type x
wait_for in_trace "command: " || fail "typing x did not cancel Copy Area"
click_shows "21, 7" || fail "after the copy a click did not act at the first corner"

xdotool type q
wait_for in_trace "message: Really Quit? (y/n) _" || fail "typing q did not ask the Quit question"
quit_with_yes "after q"

# A terminating signal ends the windowed editor cleanly, screenshot written
# (SDL must not turn it into a close request, which would wait for an answer).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$exe" --screenshot term.png </dev/null >out.txt 2>err.txt &
prog_pid=$!
wait_for find_window || fail "no PLOTIX window for the signal run"
kill -TERM "$prog_pid"
wait_for exited || fail "the editor did not end on SIGTERM"
wait "$prog_pid"
rc=$?
prog_pid=""
[ "$rc" -eq 143 ] || fail "SIGTERM ended the editor with $rc, expected 143"
[ -s term.png ] || fail "no screenshot after SIGTERM"

# ---- The text screen and the title.
# Headless references: a run that ends while the text screen is up writes the
# text screen as its screenshot.
mkdir "$work/text" "$work/ref"
for dir in text ref; do
  printf '0\n/bin/sh\n./send\n\n' >"$work/$dir/PLOTIX.opt"
  printf '#!/bin/sh\necho cannot open the serial line\nexit 1\n' >"$work/$dir/send"
  chmod +x "$work/$dir/send"
done
reference() {  # NAME SCRIPT-LINES...: the headless screenshot NAME.png, scaled as the window
  local name=$1
  shift
  printf '%s\n' "$@" >"$work/ref/$name.txt"
  (cd "$work/ref" && timeout 60 "$exe" --headless --replay "$name.txt" --screenshot "$name.png" \
    </dev/null >/dev/null 2>&1)
  convert "$work/ref/$name.png" -sample "$((scale * 100))%" "$work/ref/$name-win.png"
}
reference help 'key F1'
reference back 'key F1' 'key x'
reference failed 'key d' 'key Enter' 'key s' 'text p.48' 'key Enter' 'key t' 'key Enter'
shows() {
  import -window "$win" "$work/shot.png" 2>/dev/null || return 1
  [ "$(compare -metric AE "$work/shot.png" "$work/ref/$1-win.png" null: 2>&1)" = "0" ]
}

cd "$work/text" || exit 1
# The pointer off the window, so that the cursor stays where the program puts it.
xdotool mousemove 0 0
start_plotix_window "$exe"
wait_for find_window || fail "no PLOTIX window for the text screen run"
# With the pointer off the window nothing need give it the focus (the first
# run has the pointer over it): it is given, again until it holds.
take_focus() { xdotool windowfocus "$win" 2>/dev/null; has_focus; }
wait_for take_focus || fail "the window did not get the focus (text screen run)"
titled() { [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ]; }
wait_for titled "PLOTIX — F1 help — 66, 33" || fail "title '$(xdotool getwindowname "$win")', not the cursor's pixel"
xdotool type l
wait_for titled "PLOTIX — Add Line — 66, 33" || fail "title '$(xdotool getwindowname "$win")' after l"
xdotool key Right Right Escape
wait_for titled "PLOTIX — F1 help — 68, 33" || fail "title '$(xdotool getwindowname "$win")' after two steps right"

xdotool key F1
wait_for shows help || fail "F1 does not show the help page in the window"
xdotool type x
wait_for in_trace "screen:                      Press a key to return to PLOTIX" ||
  fail "a key did not end the help page"
wait_for shows back || fail "the graphics screen did not come back whole after the help page"

xdotool type d
xdotool key Return
xdotool type s
wait_for in_trace "message: Save File Name? _" || fail "no save question"
# A question waits in a blocking read; the title comes all the same (the
# help page put the cursor back at its start).
wait_for titled "PLOTIX — Save File — 66, 33" || fail "title '$(xdotool getwindowname "$win")' at the save question"
xdotool type p.48
xdotool key Return
xdotool type t
wait_for in_trace "message: Download File Name? p.48_" || fail "no download question"
xdotool key Return
wait_for shows failed || fail "the failed transfer's text screen is not in the window"
xdotool type x
wait_for in_trace "message: Download Failed - 1" || fail "no Download Failed - 1 after the key"
in_trace "screen: cannot open the serial line" || fail "the transfer's line is not in the trace"
wait_for titled "PLOTIX — F1 help — 66, 33" || fail "title '$(xdotool getwindowname "$win")' after t"

xdotool type o
wait_for in_trace "message: Escape To DOS (y/n)? _" || fail "no shell question"
xdotool type y
xdotool key Return
xdotool type 'echo typed $((6 * 7))'
xdotool key Return
xdotool type exit
xdotool key Return
wait_for in_trace "message: Welcome Back" || fail "the shell typed exit into did not end"
# (The exit typed meanwhile may be echoed before the output.)
grep -q '^screen: .*typed 42$' trace.txt || fail "what the shell printed is not on the text screen"
# Ctrl+Pause is the PC's Ctrl+Break: it ends a shell that waits for a program.
xdotool type o
xdotool type y
xdotool key Return
xdotool type 'sleep 1000'
xdotool key Return
sleep 0.5
xdotool key ctrl+Pause
welcomed_twice() { [ "$(grep -c '^message: Welcome Back$' trace.txt)" -eq 2 ]; }
wait_for welcomed_twice || fail "Ctrl+Pause did not end the shell's program"

xdotool type q
wait_for in_trace "message: Really Quit? (y/n) _" || fail "no Quit question after the children"
quit_with_yes "after the text screen run"
echo "ok: key path, Quit, window contents (scale $scale), SIGTERM, title, help, failed transfer, shell, Ctrl+Pause"
