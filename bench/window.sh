#!/bin/bash
# The editor in a real window under Xvfb, beside bench/minimal_sdl (an SDL2
# window that updates only the changed rectangles of its surface): the first
# frame, idle CPU and wakeups, CPU per frame and in all with an arrow key held
# and with the pointer moving, key-to-pixel latency, resident memory. The
# window is 1280 x 960 on a 1600 x 1200 screen and 2560 x 1920 (scale 4) on a
# 3840 x 2160 one. bench/winbench.cpp drives each program and reads its cost.
# Usage: bench/window.sh [--runs N] [BUILD_DIR]   (default 1 run, build-bench)
# Each figure is the median of the runs.
set -u
cd "$(dirname "$0")/.." || exit 1
runs=1
if [ "${1:-}" = --runs ]; then runs=$2; shift 2; fi
build=${1:-build-bench}
command -v Xvfb >/dev/null || { echo "window.sh: Xvfb is missing" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTIX_BENCH=ON >/dev/null || exit 1
cmake --build "$build" --target plotix plotix_window minimal_sdl winbench >/dev/null || exit 1
plotix=$(realpath "$build/plotix")
minimal=$(realpath "$build/bench/minimal_sdl")
winbench=$(realpath "$build/bench/winbench")

. tests/e2e/xvfb.sh
cd "$work" || exit 1
printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt

# The median of the values on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
# figure FILE KEY: the median of KEY over the runs in FILE.
figure() { grep -o "\b$2=[^ ]*" "$1" | cut -d= -f2 | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2f", a / b }'; }
# verdict VALUE LIMIT: "met" when VALUE <= LIMIT.
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { if (v == "-" || l == "-") print "-"; else if (v <= l) print "met"; else print "MISSED" }'; }
row() { printf '%-34s %10s %10s %7s  %-18s %s\n' "$@"; }

for screen in 1600x1200 3840x2160; do
  start_xvfb_sized "$screen" || { echo "window.sh: Xvfb did not start" >&2; exit 1; }
  : >plotix.txt
  : >minimal.txt
  for _ in $(seq "$runs"); do
    ASAN_OPTIONS=detect_leaks=0 "$winbench" PLOTIX --text -- "$plotix" >>plotix.txt 2>/dev/null
    "$winbench" minimal -- "$minimal" >>minimal.txt 2>/dev/null
  done
  stop_xvfb
  size=$(figure plotix.txt size)
  echo
  echo "screen $screen, window $size, median of $runs run(s)"
  row "figure" "plotix" "minimal" "ratio" "target" "verdict"
  p() { figure plotix.txt "$1"; }
  m() { figure minimal.txt "$1"; }
  row "idle CPU (% of a core)" "$(p idle_pct)" "$(m idle_pct)" "-" "< 0.1" "$(verdict "$(p idle_pct)" 0.1)"
  row "idle wakeups a second" "$(p idle_wakeups_per_s)" "$(m idle_wakeups_per_s)" "-" "0" \
    "$(verdict "$(p idle_wakeups_per_s)" 0)"
  for kind in key motion; do
    label="arrow key held (30/s)"
    [ "$kind" = motion ] && label="pointer moving (125/s)"
    r=$(ratio "$(p ${kind}_pct)" "$(m ${kind}_pct)")
    row "$label: % of a core" "$(p ${kind}_pct)" "$(m ${kind}_pct)" "$r" "<= 3x" "$(verdict "$r" 3)"
    row "  frames a second" "$(p ${kind}_fps)" "$(m ${kind}_fps)" "-" "" ""
    r=$(ratio "$(p ${kind}_ms_per_frame)" "$(m ${kind}_ms_per_frame)")
    row "  CPU per frame (ms)" "$(p ${kind}_ms_per_frame)" "$(m ${kind}_ms_per_frame)" "$r" "<= 2x" "$(verdict "$r" 2)"
  done
  row "  CPU per pointer position (ms)" "$(p motion_ms_per_event)" "$(m motion_ms_per_event)" \
    "$(ratio "$(p motion_ms_per_event)" "$(m motion_ms_per_event)")" "" ""
  r=$(ratio "$(p latency_median_ms)" "$(m latency_median_ms)")
  row "key to changed pixels, median (ms)" "$(p latency_median_ms)" "$(m latency_median_ms)" "$r" "<= 2x" \
    "$(verdict "$r" 2)"
  row "  90th percentile (ms)" "$(p latency_p90_ms)" "$(m latency_p90_ms)" \
    "$(ratio "$(p latency_p90_ms)" "$(m latency_p90_ms)")" "" ""
  # The text screen at the shell's prompt, beside the editor's own graphics
  # mode (the figure a key costs there).
  row "text screen at the prompt: wakeups/s" "$(p text_idle_wakeups_per_s)" "-" "-" "<= 1" \
    "$(verdict "$(p text_idle_wakeups_per_s)" 1)"
  row "  % of a core" "$(p text_idle_pct)" "-" "-" "" ""
  r=$(ratio "$(p text_latency_median_ms)" "$(p latency_median_ms)")
  row "  key to pixels, median (ms)" "$(p text_latency_median_ms)" "$(p latency_median_ms)" "$r" \
    "<= 2x graphics" "$(verdict "$r" 2)"
  row "  90th percentile (ms)" "$(p text_latency_p90_ms)" "$(p latency_p90_ms)" \
    "$(ratio "$(p text_latency_p90_ms)" "$(p latency_p90_ms)")" "" ""
  row "resident memory (kB)" "$(p rss_kb)" "$(m rss_kb)" "$(ratio "$(p rss_kb)" "$(m rss_kb)")" "< 30000" \
    "$(verdict "$(p rss_kb)" 30000)"
  row "threads" "$(p threads)" "$(m threads)" "-" "" ""
  r=$(ratio "$(p first_frame_ms)" "$(m first_frame_ms)")
  row "start to first frame (ms)" "$(p first_frame_ms)" "$(m first_frame_ms)" "$r" "<= 1.5x" "$(verdict "$r" 1.5)"
  row "start to window (ms)" "$(p window_ms)" "$(m window_ms)" "$(ratio "$(p window_ms)" "$(m window_ms)")" "" ""
done
