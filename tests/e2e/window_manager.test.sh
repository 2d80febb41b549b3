#!/bin/bash
# The editor's window under a window manager (openbox): it cannot be made
# smaller than the screen at scale 1, Alt+Enter and F11 switch to the full
# screen (the picture whole-scaled and centred) and back without acting as
# keys of the program, and the manager's close request asks the Quit question.
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
wm_pid=""
fail() {
  echo "FAIL: $*"
  [ -f "$work/win/trace.txt" ] && { echo "--- trace"; cat "$work/win/trace.txt"; }
  [ -f "$work/win/err.txt" ] && { echo "--- stderr"; cat "$work/win/err.txt"; }
  exit 1
}
stop_wm() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null; }
trap 'stop_wm; xvfb_cleanup' EXIT

xvfb_setup openbox xwininfo xprop import compare convert
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for wm_ready || fail "openbox did not start"

mkdir "$work/win" "$work/head"
for dir in win head; do printf '0\n/bin/sh\n/bin/true\n\n' >"$work/$dir/PLOTIX.opt"; done
printf '' >"$work/head/script.txt"
(cd "$work/head" && timeout 60 "$exe" --headless --replay script.txt --screenshot head.png </dev/null >/dev/null 2>&1)
[ -s "$work/head/head.png" ] || fail "no headless screenshot"

cd "$work/win" || exit 1
start_plotix_window "$exe"
wait_for find_window || fail "no PLOTIX window"
wait_for has_focus || fail "the window did not get the focus"
convert "$work/head/head.png" -sample 200% "$work/windowed.png"
shows_start() {
  import -window "$win" "$work/shot.png" 2>/dev/null || return 1
  [ "$(compare -metric AE "$work/shot.png" "$work/windowed.png" null: 2>&1)" = "0" ]
}
wait_for shows_start || fail "the window does not show the start screen at scale 2"

size() { xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
windowed=$(size)

# Smaller than 640 x 480 is refused.
xdotool windowsize "$win" 300 200
sleep 0.3
is_at_least_vga() { local s; s=$(size); [ "${s%x*}" -ge 640 ] && [ "${s#*x}" -ge 480 ]; }
is_at_least_vga || fail "the window became $(size), smaller than the screen at scale 1"
xdotool windowsize "$win" "${windowed%x*}" "${windowed#*x}"

fullscreen() { xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
shows_scaled_centred() {  # the 1600 x 1200 screen: scale 2, a black border round it
  import -window root "$work/shot.png" 2>/dev/null || return 1
  convert "$work/head/head.png" -sample 200% -bordercolor black -border 160x120 "$work/expected.png"
  [ "$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1)" = "0" ]
}
# Switching keeps the cursor on its pixel and the pointer on the cursor: with
# the pointer on the cursor's pixel (320, 241), the full screen shows the
# headless picture at scale 2 behind a 160 x 120 border, the pointer on the
# same pixel there, and the window again shows it where it was.
X=$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ { print $4 }')
Y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y:/ { print $4 }')
xdotool mousemove $((X + 320 * 2 + 1)) $((Y + 241 * 2 + 1))
title() { xdotool getwindowname "$win"; }
shows_pixel() { case "$(title)" in *" — 66, 33") return 0 ;; esac; return 1; }
wait_for shows_pixel || fail "the title '$(title)' has not the cursor's pixel"
start_title=$(title)
pointer_at() { [ "$(xdotool getmouselocation | sed 's/ screen.*//')" = "x:$1 y:$2" ]; }
xdotool key alt+Return
wait_for fullscreen || fail "Alt+Enter did not switch to the full screen"
wait_for shows_scaled_centred || fail "the full screen does not show the picture at scale 2, centred"
wait_for pointer_at $((160 + 641)) $((120 + 483)) ||
  fail "the pointer is at $(xdotool getmouselocation), not on the cursor in the full screen"
[ "$(title)" = "$start_title" ] || fail "the full screen's title is '$(title)', not '$start_title'"
xdotool key alt+Return
wait_for eval '! fullscreen' || fail "Alt+Enter did not switch back to the window"
wait_for shows_start || fail "the window does not show the start screen again after the full screen"
X=$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ { print $4 }')
Y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y:/ { print $4 }')
wait_for pointer_at $((X + 641)) $((Y + 483)) || fail "the pointer is not on the cursor after the full screen"
# F11 in Add Dot: the command stays, and the next Enter adds the dot.
xdotool type d
wait_for eval '[ "$(title)" = "PLOTIX — Add Dot — 66, 33" ]' || fail "d gave the title '$(title)'"
xdotool key F11
wait_for fullscreen || fail "F11 did not switch to the full screen"
[ "$(title)" = "PLOTIX — Add Dot — 66, 33" ] || fail "the full screen's title in Add Dot is '$(title)'"
xdotool key F11
wait_for eval '! fullscreen' || fail "F11 did not switch back to the window"
sleep 0.3
[ "$(title)" = "PLOTIX — Add Dot — 66, 33" ] || fail "after F11 twice the title is '$(title)'"
[ "$(grep -c '^command: ' trace.txt)" -eq 2 ] || fail "F11 changed the command"
# Enter would have shown the cursor's place: Alt+Enter is no Enter.
in_trace "message: 66, 33" && fail "Alt+Enter acted as Enter"
xdotool key Return
wait_for in_trace "message: 66, 33" || fail "Enter after F11 in Add Dot added no dot"

# The window manager's close (Alt+F4 in openbox) asks the Quit question.
xdotool key alt+F4
wait_for in_trace "message: Really Quit? (y/n) _" || fail "the close request did not ask the Quit question"
quit_with_yes "after the close request"
echo "ok: minimum size, Alt+Enter and F11 full screen, close request"
