#!/bin/bash
# The first window fits the screen: under a window manager (openbox) on
# 1366 x 768 and 1024 x 768 screens the window, its frame included, lies
# wholly on the screen, at the largest whole scale that fits (1 on both).
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb openbox xdotool xwininfo xprop
wm_pid=""
fail() {
  echo "FAIL: $*"
  [ -f "$work/win/err.txt" ] && { echo "--- stderr"; cat "$work/win/err.txt"; }
  exit 1
}
stop_wm() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null; wm_pid=""; }
stop_plotix() { [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null && wait "$prog_pid" 2>/dev/null; prog_pid=""; }
trap 'stop_plotix; stop_wm; xvfb_cleanup' EXIT
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
framed() { xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; }

mkdir "$work/win"
printf '0\n/bin/sh\n/bin/true\n\n' >"$work/win/PLOTIX.opt"
cd "$work/win" || exit 1
for screen in 1366x768 1024x768; do
  sw=${screen%x*} sh=${screen#*x}
  start_xvfb_sized "$screen" || fail "Xvfb did not start at $screen"
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  wait_for wm_ready || fail "openbox did not start"
  start_plotix_window "$exe"
  wait_for find_window || fail "no PLOTIX window on $screen"
  wait_for framed || fail "openbox gave the window no frame on $screen"
  sleep 0.3  # a correction of the place, if one is due, has been made
  read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  x=$(xwininfo -id "$win" | awk '/Absolute upper-left X:/ { print $4 }')
  y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y:/ { print $4 }')
  w=$(xwininfo -id "$win" | awk '/Width:/ { print $2 }')
  h=$(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
  [ "$w" -eq 640 ] && [ "$h" -eq 480 ] || fail "on $screen the window is ${w}x${h}, not 640x480 (scale 1)"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$sw" ] &&
    [ $((y + h + bottom)) -le "$sh" ] ||
    fail "on $screen the window's frame is at $((x - left)),$((y - top)) size $((w + left + right))x$((h + top + bottom)): not wholly on the screen"
  stop_plotix
  stop_wm
  stop_xvfb
done
echo "ok: the first window lies wholly on 1366x768 and 1024x768 screens at scale 1"
