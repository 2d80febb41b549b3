#!/bin/bash
# The editor in a real window under Xvfb: keys typed on the X keyboard reach a
# mode lamp and the Quit question, and the window shows exactly what the
# headless run of the same input draws.
set -u
exe=$(realpath "$1")
for tool in Xvfb xdotool xwininfo import compare convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

. "$(dirname "$0")/xvfb.sh"
fail() {
  echo "FAIL: $*"
  [ -f "$work/win/trace.txt" ] && { echo "--- trace"; cat "$work/win/trace.txt"; }
  [ -f "$work/win/err.txt" ] && { echo "--- stderr"; cat "$work/win/err.txt"; }
  exit 1
}

# Waits up to about 10 s for a command to succeed.
wait_for() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

start_xvfb || fail "Xvfb did not start"
# The pointer starts off the window, so that the drawn cursor stays where the
# headless run has it until the pointer comes over the window.
xdotool mousemove 0 0

mkdir "$work/win" "$work/head"
for dir in win head; do printf '0\n/bin/sh\n/bin/true\n\n' >"$work/$dir/PLOTIX.opt"; done

# The same input without a window: "d" selects Add Dot, then the script ends.
printf 'key d\n' >"$work/head/script.txt"
(cd "$work/head" && timeout 60 "$exe" --headless --replay script.txt --screenshot head.png </dev/null >/dev/null 2>&1)
rc=$?
[ "$rc" -eq 3 ] || fail "headless run ended with $rc, expected 3"

cd "$work/win" || exit 1
# In sanitizer builds: D-Bus and the GL driver, loaded by SDL, keep small
# allocations to the end; they are not the program's leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$exe" --trace trace.txt </dev/null >out.txt 2>err.txt &
prog_pid=$!

win=""
find_window() { win=$(xdotool search --name '^PLOTIX$' 2>/dev/null | head -n1); [ -n "$win" ]; }
wait_for find_window || fail "no PLOTIX window"
# Without a window manager SDL gives its window the focus itself.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]; }
wait_for has_focus || fail "the window did not get the focus"

width=$(xwininfo -id "$win" | awk '/Width:/ { print $2 }')
height=$(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
scale=$((width / 640))
[ "$scale" -ge 2 ] && [ "$width" -eq $((640 * scale)) ] && [ "$height" -eq $((480 * scale)) ] ||
  fail "window is ${width}x${height}, not 640x480 at an integer scale of at least 2"

in_trace() { grep -qxF -- "$1" trace.txt 2>/dev/null; }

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

xdotool type q
wait_for in_trace "message: Really Quit? (y/n) _" || fail "typing q did not ask the Quit question"
xdotool type y
xdotool key Return
exited() { ! kill -0 "$prog_pid" 2>/dev/null; }
wait_for exited || fail "the editor did not end after y"
wait "$prog_pid"
rc=$?
prog_pid=""
[ "$rc" -eq 0 ] || fail "the editor ended with $rc, expected 0"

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
echo "ok: key path, Quit, window contents (scale $scale) and SIGTERM"
