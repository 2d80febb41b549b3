#!/bin/bash
# The browser edition beside the PC edition's window, measured in the same
# run: the site's compressed size; load to first frame, key to changed
# pixels and CPU per frame while the pointer moves (bench/web_bench.js in
# headless Chromium) beside the PC window's start to first frame, latency
# and CPU per frame (bench/winbench under Xvfb, 1280 x 960 on 1600 x 1200);
# idle timers from a performance trace. A floor page (bench/web_floor.html:
# a canvas that puts a 16 x 16 box where the pointer is, no program) gives
# the browser's own cost of the same work.
# Usage: bench/web.sh [BUILD_DIR]   (default build-bench; the page from build-web/site)
set -u
cd "$(dirname "$0")/.." || exit 1
source_dir=$(pwd)
build=${1:-build-bench}
site=$source_dir/build-web/site
[ -f "$site/plotix.wasm" ] || sh tools/build-web.sh >/dev/null || { echo "web.sh: the page did not build" >&2; exit 1; }
browser=$(command -v chromium-headless-shell || command -v chromium) || { echo "web.sh: no Chromium" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTIX_BENCH=ON >/dev/null || exit 1
cmake --build "$build" --target plotix plotix_window winbench >/dev/null || exit 1
plotix=$(realpath "$build/plotix")
winbench=$(realpath "$build/bench/winbench")

. tests/e2e/xvfb.sh
serve=$work/site
cp -r "$site" "$serve"
cp bench/web_floor.html "$serve/floor.html"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$serve" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; xvfb_cleanup' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "web.sh: the local server did not start" >&2; exit 1; }

echo "measuring the page and its floor in headless Chromium ..." >&2
NODE_PATH=tests/node_modules node bench/web_bench.js "http://127.0.0.1:$port/index.html" "$browser" >"$work/page.txt" || exit 1
NODE_PATH=tests/node_modules node bench/web_bench.js "http://127.0.0.1:$port/floor.html" "$browser" >"$work/floor.txt" || exit 1
echo "measuring the PC window under Xvfb ..." >&2
(
  cd "$work" && printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt
  start_xvfb_sized 1600x1200 || exit 1
  "$winbench" PLOTIX -- "$plotix" >"$work/pc.txt" 2>/dev/null
  stop_xvfb
) || { echo "web.sh: no PC window figures (Xvfb)" >&2; : >"$work/pc.txt"; }

get() { grep -o "\b$2=[^ ]*" "$1" | head -1 | cut -d= -f2; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b <= 0) print "-"; else printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { if (v == "-" || v == "") print "-"; else if (v <= l) print "met"; else print "MISSED" }'; }
row() { printf '%-36s %10s %10s %10s %9s %9s  %s\n' "$@"; }

gz=0
for f in "$site"/*; do gz=$((gz + $(gzip -9c "$f" | wc -c))); done
raw=$(cat "$site"/* | wc -c)
kb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1024 }'; }

p() { get "$work/page.txt" "$1"; }
f() { get "$work/floor.txt" "$1"; }
w() { get "$work/pc.txt" "$1"; }
echo
echo "browser edition (headless Chromium, canvas 1280 x 960) beside the PC window (1280 x 960)"
row "figure" "page" "floor" "page/floor" "PC window" "page/PC" "target"
row "site, gzip -9 (KB)" "$(kb $gz)" "" "" "" "" "< 400: $(verdict "$(kb $gz)" 400)"
row "  uncompressed (KB)" "$(kb "$raw")" "" "" "" "" ""
r=$(ratio "$(p first_frame_ms)" "$(w first_frame_ms)")
row "load / start to first frame (ms)" "$(p first_frame_ms)" "$(f first_frame_ms)" \
  "$(ratio "$(p first_frame_ms)" "$(f first_frame_ms)")" "$(w first_frame_ms)" "$r" "<= 2x PC: $(verdict "$r" 2)"
row "  first load, empty cache (ms)" "$(p first_frame_cold_ms)" "$(f first_frame_cold_ms)" "" "" "" ""
r=$(ratio "$(p latency_median_ms)" "$(w latency_median_ms)")
row "key to changed pixels, median (ms)" "$(p latency_median_ms)" "$(f latency_median_ms)" \
  "$(ratio "$(p latency_median_ms)" "$(f latency_median_ms)")" "$(w latency_median_ms)" "$r" "<= 2x PC: $(verdict "$r" 2)"
row "  90th percentile (ms)" "$(p latency_p90_ms)" "$(f latency_p90_ms)" "" "$(w latency_p90_ms)" "" ""
row "pointer moving: frames a second" "$(p motion_fps)" "$(f motion_fps)" "" "$(w motion_fps)" "" ""
row "  % of a core (page's main thread)" "$(p motion_pct)" "$(f motion_pct)" \
  "$(ratio "$(p motion_pct)" "$(f motion_pct)")" "$(w motion_pct)" "" ""
r=$(ratio "$(p motion_ms_per_frame)" "$(w motion_ms_per_frame)")
row "  CPU per frame (ms)" "$(p motion_ms_per_frame)" "$(f motion_ms_per_frame)" \
  "$(ratio "$(p motion_ms_per_frame)" "$(f motion_ms_per_frame)")" "$(w motion_ms_per_frame)" "$r" "<= 2x PC: $(verdict "$r" 2)"
row "idle: timers fired in 5 s" "$(p idle_timers_fired)" "$(f idle_timers_fired)" "" "" "" "0: $(verdict "$(p idle_timers_fired)" 0)"
row "  timers set, animation frames" "$(p idle_timers_installed), $(p idle_animation_frames)" "" "" "" "" ""
row "  wakeups a second" "$(p idle_wakeups_per_s)" "$(f idle_wakeups_per_s)" "" "$(w idle_wakeups_per_s)" "" ""
row "  CPU (% of a core)" "$(p idle_pct)" "$(f idle_pct)" "" "$(w idle_pct)" "" ""
