# shellcheck shell=bash
# Sourced by the window tests and the window benchmark: a scratch directory and
# an Xvfb server of their own, both removed on exit; the program under test
# (its PID in prog_pid) is stopped first. Each is stopped by its PID.
work=$(mktemp -d)
xvfb_pid=""
prog_pid=""
xvfb_cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null && wait "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

# Starts Xvfb (a 1600 x 1200 screen, or WIDTHxHEIGHT) on a display number it
# picks itself (told on a descriptor) and points DISPLAY at it; false when it
# did not come up within about 5 s.
start_xvfb_sized() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || return 1
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
start_xvfb() { start_xvfb_sized 1600x1200; }
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# The start of a window test: skipped (77) unless every TOOL named is
# installed. A test's own fail may replace the one here, which shows the
# trace and the stderr of the editor run in the current directory.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
}
fail() {
  echo "FAIL: $*"
  [ -f trace.txt ] && { echo "--- trace"; cat trace.txt; }
  [ -f err.txt ] && { echo "--- stderr"; cat err.txt; }
  exit 1
}
# The setup of a window test: skipped unless Xvfb, xdotool and every TOOL
# named are installed; then Xvfb started (1600 x 1200) with the pointer at its
# corner, off the window, so that the drawn cursor stays where a headless run
# has it until the pointer comes over the window.
xvfb_setup() {
  need_tools Xvfb xdotool "$@"
  start_xvfb || fail "Xvfb did not start"
  xdotool mousemove 0 0
}

# Waits up to about 20 s (the sanitizer build, run beside the other tests, is
# slow) for a command to succeed.
wait_for() {
  for _ in $(seq 400); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Starts the editor EXE with a window in the current directory, tracing to
# trace.txt; its PID in prog_pid. In sanitizer builds D-Bus and the GL
# driver, loaded by SDL, keep small allocations to the end; they are not
# the program's leaks.
start_plotix_window() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$1" --trace trace.txt </dev/null >out.txt 2>err.txt &
  prog_pid=$!
}

# The editor's window, found by its process (the title changes with the
# command and the cursor, and SDL makes and drops a window while it starts);
# in win.
win=""
find_window() { win=$(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null | head -n1); [ -n "$win" ]; }
has_focus() { find_window && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]; }
in_trace() { grep -qxF -- "$1" trace.txt 2>/dev/null; }

# Answers an asked Quit question with y and Enter and checks that the editor
# ends with 0; the caller's fail reports otherwise, WHEN saying at which point.
exited() { ! kill -0 "$prog_pid" 2>/dev/null; }
quit_with_yes() {
  local rc
  xdotool type y
  xdotool key Return
  wait_for exited || fail "the editor did not end after y ($1)"
  wait "$prog_pid"
  rc=$?
  prog_pid=""
  [ "$rc" -eq 0 ] || fail "the editor ended with $rc, expected 0 ($1)"
}
