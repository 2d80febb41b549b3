#!/bin/bash
# Without a display the editor cannot start its graphics: it says so with the
# graphics error code and exits 1 (and does not run invisibly).
set -u
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  timeout 60 "$exe" </dev/null >out.txt 2>err.txt
rc=$?
fail=0
if [ "$rc" -ne 1 ]; then
  echo "exit code $rc, expected 1"
  fail=1
fi
if ! grep -qx 'Program requires a graphics display. -2' err.txt; then
  echo "stderr lacks the graphics error line:"
  cat err.txt
  fail=1
fi
exit "$fail"
