#!/bin/bash
# Without a display the editor cannot start its graphics: it says so with the
# graphics error code and exits 1 (and does not run invisibly); nothing else
# reaches the console (no lines of the window libraries).
set -u
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt
fail=0
# No display named at all; a Wayland name without its runtime folder; an X
# display that is not there.
# In sanitizer builds: D-Bus, loaded by SDL, keeps small allocations to the
# end; they are not the program's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for setting in "" "WAYLAND_DISPLAY=wayland-0" "DISPLAY=:97"; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER $setting \
    timeout 60 "$exe" </dev/null >out.txt 2>err.txt
  rc=$?
  if [ "$rc" -ne 1 ]; then
    echo "${setting:-no display}: exit code $rc, expected 1"
    fail=1
  fi
  if [ "$(cat err.txt)" != 'Program requires a graphics display. -2' ]; then
    echo "${setting:-no display}: stderr is not the graphics error line alone:"
    cat err.txt
    fail=1
  fi
done
exit "$fail"
