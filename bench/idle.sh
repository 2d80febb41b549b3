#!/bin/bash
# What the idle editor costs in a real window: under Xvfb, the time from start
# to the window and to the first frame, then the CPU time used over 10 s of
# sitting idle and the resident memory (VmHWM, VmRSS); beside a minimal SDL2
# program that opens a window and waits.
# Usage: bench/idle.sh [--raw] [BUILD_DIR]   (default build-bench, configured
# here). --raw prints one line per program: name, ms to the window, ms to the
# first frame, CPU ms over the idle time, % of one core, VmHWM kB, VmRSS kB.
set -u
cd "$(dirname "$0")/.."
raw=0
if [ "${1:-}" = --raw ]; then raw=1; shift; fi
build=${1:-build-bench}
seconds=10
for tool in Xvfb xdotool xwd od; do
  command -v "$tool" >/dev/null || { echo "idle.sh: $tool is missing" >&2; exit 1; }
done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTIX_BENCH=ON >/dev/null || exit 1
cmake --build "$build" --target plotix minimal_sdl >/dev/null || exit 1
plotix=$(realpath "$build/plotix")
minimal=$(realpath "$build/bench/minimal_sdl")

. tests/e2e/xvfb.sh
start_xvfb || { echo "idle.sh: Xvfb did not start" >&2; exit 1; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# True when the window shows anything but black (pixels after the xwd header
# and colour table).
window_drawn() {
  xwd -id "$1" -silent >"$work/w.xwd" 2>/dev/null || return 1
  local hs nc
  hs=$(od -An -tu4 --endian=big -j0 -N4 "$work/w.xwd" | tr -d ' ')
  nc=$(od -An -tu4 --endian=big -j76 -N4 "$work/w.xwd" | tr -d ' ')
  [ "$(tail -c +$((hs + nc * 12 + 1)) "$work/w.xwd" | tr -d '\000' | head -c 1 | wc -c)" -gt 0 ]
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

# measure NAME WINDOW_TITLE COMMAND...: prints one table row.
measure() {
  local name=$1 title=$2
  shift 2
  local t0 win="" t_win="-" t_frame="-"
  t0=$(now_ms)
  "$@" >"$work/out" 2>"$work/err" &
  prog_pid=$!
  for _ in $(seq 1000); do
    win=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
    # PLOTIX's title soon holds dashes beyond ASCII, which the search by name misses.
    [ -n "$win" ] || win=$(xdotool search --classname "^$name\$" 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.005
  done
  [ -n "$win" ] || { echo "idle.sh: no window for $name" >&2; return 1; }
  t_win=$(( $(now_ms) - t0 ))
  for _ in $(seq 1000); do
    window_drawn "$win" && break
    sleep 0.005
  done
  t_frame=$(( $(now_ms) - t0 ))
  sleep 1  # let start-up work settle
  local c0 c1 hz
  hz=$(getconf CLK_TCK)
  c0=$(cpu_ticks "$prog_pid")
  sleep "$seconds"
  c1=$(cpu_ticks "$prog_pid")
  local ms=$(( (c1 - c0) * 1000 / hz ))
  local hwm rss pct
  hwm=$(status_kb "$prog_pid" VmHWM)
  rss=$(status_kb "$prog_pid" VmRSS)
  pct=$(awk -v ms="$ms" -v s="$seconds" 'BEGIN { printf "%.2f", ms / (s * 10) }')
  if [ "$raw" = 1 ]; then
    echo "$name $t_win $t_frame $ms $pct $hwm $rss"
  else
    printf '%-12s %12s %14s %14s %10s %11s %11s\n' "$name" "$t_win" "$t_frame" "$ms" "$pct" "$hwm" "$rss"
  fi
  kill "$prog_pid" 2>/dev/null
  wait "$prog_pid" 2>/dev/null
  prog_pid=""
}

cd "$work" || exit 1
printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt
[ "$raw" = 1 ] || printf '%-12s %12s %14s %14s %10s %11s %11s\n' program "window (ms)" \
  "1st frame (ms)" "CPU in ${seconds}s (ms)" "% of core" "VmHWM (kB)" "VmRSS (kB)"
measure plotix PLOTIX "$plotix"
measure minimal_sdl minimal "$minimal"
