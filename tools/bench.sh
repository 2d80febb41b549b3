#!/bin/bash
# Builds PLOTIX with the benchmarks and prints one table: each figure of the
# editor beside its practical limit.
#   - RedrawAll, GetCommand and SaveCommand on a drawing that fills the heap
#     (bench/store_bench.cpp), and reading and writing its file
#     (bench/files_bench.cpp), beside in-process floors measured in the same
#     run: read(2) of the file, a minimal from_chars parser, a to_chars
#     formatter, and write + fsync + rename;
#   - plotix --render of that drawing beside a static C program doing the
#     same work (bench/render_floor.c), whole processes timed by hyperfine
#     when it is there, and beside ImageMagick drawing the same primitives
#     from an MVG file (bench/bench_data.cpp);
#   - an image to the calculator's display: a 4,000 x 3,000 photo (made by
#     ImageMagick, as JPEG and PNG) through plotix --grob and --render, time
#     and peak memory, beside ImageMagick's convert of the same file to a
#     131 x 64 monochrome PNG;
# then the window's table (bench/window.sh): idle CPU and wakeups, CPU per
# frame, with a key held and under pointer motion, key-to-pixel latency,
# memory and the first frame, beside a minimal surface-updating SDL2 window,
# at two screen sizes; then the browser edition's table (bench/web.sh):
# site size, load to first frame, key latency, CPU per frame and idle timers
# in headless Chromium, beside a floor page and the PC window of this run.
# Usage: tools/bench.sh [BUILD_DIR]   (default build-bench)
# IMAGEMAGICK=/path/to/convert picks the ImageMagick program by hand.
set -u
cd "$(dirname "$0")/.." || exit 1
source_dir=$(pwd)
build=${1:-build-bench}
jobs=$(nproc 2>/dev/null || echo 2)

echo "building in $build ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTIX_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target plotix plotix_window minimal_sdl winbench plotix_bench plotix_benchdata render_floor render_floor_shared >/dev/null || exit 1
build=$(realpath "$build")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The real ImageMagick: Debian's program, recognised by its version text
# (another program of the same name may stand first on PATH).
imagemagick=""
for candidate in ${IMAGEMAGICK:-} /usr/bin/magick /usr/bin/convert; do
  [ -x "$candidate" ] || continue
  if "$candidate" -version 2>/dev/null | head -n1 | grep -q '^Version: ImageMagick'; then
    imagemagick=$candidate
    break
  fi
done

now_ns() { date +%s%N; }
# ms_per_run N COMMAND...: the mean wall time of N runs, in ms.
ms_per_run() {
  local n=$1 t0 t1
  shift
  t0=$(now_ns)
  for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 || return 1; done
  t1=$(now_ns)
  awk -v d=$((t1 - t0)) -v n="$n" 'BEGIN { printf "%.3f", d / n / 1e6 }'
}
# whole_ms N COMMAND...: the median wall time of N runs of a whole process,
# in ms (hyperfine's, after warm-up runs; without hyperfine the mean).
whole_ms() {
  local n=$1
  shift
  command -v hyperfine >/dev/null || { ms_per_run "$n" "$@"; return; }
  hyperfine -N --warmup 3 --runs "$n" --export-json "$work/hyperfine.json" -- "$*" >/dev/null 2>&1 || return 1
  python3 -c 'import json, sys; print("%.3f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1e3))' \
    "$work/hyperfine.json"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "-" }'; }
row() { printf '%-30s %12s  %-30s %12s %8s  %s\n' "$@"; }

# The drawing that fills the heap, saved with the editor's own writer.
echo "making the full-heap drawing ..." >&2
counts=$("$build/bench/plotix_benchdata" fill "$work/full.hp" 2>/dev/null) || exit 1
"$build/bench/plotix_benchdata" mvg "$work/full.hp" "$work/full.mvg" 2>/dev/null || exit 1
grep -v -e '^text ' -e '^font' "$work/full.mvg" >"$work/notext.mvg"
bytes=$(wc -c <"$work/full.hp")

echo "running the in-process benchmarks ..." >&2
# Medians of five runs each: the figures and their floors side by side.
"$build/bench/plotix_bench" --benchmark_format=json --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null >"$work/bench.json" || exit 1
# The median real time of one benchmark in ms, from Google Benchmark's JSON
# (one "key": value per line).
bench_ms() {
  awk -v name="$1_median" '
    /"name":/ { gsub(/[",]/, "", $2); cur = $2 }
    cur == name && /"real_time":/ { gsub(/,/, "", $2); t = $2 }
    cur == name && /"time_unit":/ { gsub(/[",]/, "", $2); u = $2 }
    END {
      if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
      printf "%.4f", t }' "$work/bench.json"
}
redraw=$(bench_ms BM_RedrawAllFullHeap)
save=$(bench_ms BM_SaveCommandFullHeap)
text=$(bench_ms BM_DrawingFileTextFullHeap)
get=$(bench_ms BM_GetCommandFullHeap)
append=$(bench_ms BM_AppendDotFullHeap)
read_file=$(bench_ms BM_ReadDrawingFile)
save_file=$(bench_ms BM_SaveFileFullHeap)
floor_read=$(bench_ms BM_FloorReadFile)
floor_parse=$(bench_ms BM_FloorReadAndParseFile)
floor_text=$(bench_ms BM_FloorFormatText)
floor_write=$(bench_ms BM_FloorWriteSyncRename)
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a + b }'; }
floor_get=$(sum "$floor_parse" "$redraw")
floor_save=$(sum "$floor_text" "$floor_write")

# Get measured as a user runs it: a headless replay of 101 Gets of the file
# less a replay of 1 Get, over 100 (start-up and the end cancel out).
echo "replaying Get ..." >&2
get_script() {  # N: a script of N Gets of full.hp, then Quit
  { printf 'text g\ntext full.hp\nkey Enter\n'
    for _ in $(seq 2 "$1"); do printf 'text g\nkey Enter\ntext y\nkey Enter\n'; done
    printf 'text q\ntext y\nkey Enter\n'; } >"$work/get$1.txt"
}
get_script 1
get_script 101
printf '0\n/bin/sh\n/bin/true\n\n' >"$work/PLOTIX.opt"
get1=$(cd "$work" && whole_ms 10 "$build/plotix" --headless --replay "$work/get1.txt")
get101=$(cd "$work" && whole_ms 10 "$build/plotix" --headless --replay "$work/get101.txt")
get_replay=$(awk -v a="$get101" -v b="$get1" 'BEGIN { printf "%.4f", (a - b) / 100 }')

echo "rendering ..." >&2
render=$(whole_ms 50 "$build/plotix" --render "$work/full.hp" "$work/plotix.png")
render_floor=$(whole_ms 50 "$build/bench/render_floor" "$work/full.hp" "$work/floor.png")
render_shared=$(whole_ms 50 "$build/bench/render_floor_shared" "$work/full.hp" "$work/floor2.png")
render_verdict=$(awk -v a="$render" -v b="$render_floor" 'BEGIN { print (a <= 1.5 * b ? "< 1.5x: met" : "< 1.5x: MISSED") }')
magick_all="-"
magick_notext="-"
if [ -n "$imagemagick" ]; then
  magick_all=$(ms_per_run 3 "$imagemagick" -size 262x128 "mvg:$work/full.mvg" "$work/magick.png")
  magick_notext=$(ms_per_run 10 "$imagemagick" -size 262x128 "mvg:$work/notext.mvg" "$work/magick2.png")
fi

echo
echo "PLOTIX figures; drawing: $counts, $bytes bytes"
row "figure" "plotix" "practical limit" "limit" "ratio" "target"
row "RedrawAll, full heap (ms)" "$redraw" "" "" "" ""
row "ReadDrawing of the file (ms)" "$read_file" "read(2) + from_chars parser" "$floor_parse" \
  "$(ratio "$read_file" "$floor_parse")" ""
row "  read(2) of the file alone" "" "read(2)" "$floor_read" "" ""
row "GetCommand, full heap (ms)" "$get" "parser floor + RedrawAll" "$floor_get" "$(ratio "$get" "$floor_get")" "< 1.5x"
row "  by replay: (101 - 1 Gets)/100" "$get_replay" "parser floor + RedrawAll" "$floor_get" \
  "$(ratio "$get_replay" "$floor_get")" "< 1.5x"
row "file text (ms)" "$text" "to_chars formatter" "$floor_text" "$(ratio "$text" "$floor_text")" ""
row "safe save of the text (ms)" "$save_file" "formatter + write/fsync/rename" "$floor_save" \
  "$(ratio "$save_file" "$floor_save")" ""
row "SaveCommand, full heap (ms)" "$save" "formatter + write/fsync/rename" "$floor_save" \
  "$(ratio "$save" "$floor_save")" ""
row "append a dot, full heap (us)" "$(awk -v a="$append" 'BEGIN { printf "%.2f", a * 1000 }')" "" "" "" ""
row "--render to PNG (ms)" "$render" "static C, same work" "$render_floor" "$(ratio "$render" "$render_floor")" \
  "$render_verdict"
row "  beside it linked shared (ms)" "" "the same C, shared libraries" "$render_shared" \
  "$(ratio "$render" "$render_shared")" ""
row "  beside ImageMagick (ms)" "" "ImageMagick, same MVG" "$magick_all" "$(ratio "$render" "$magick_all")" ""
row "  without the notes (ms)" "" "ImageMagick, no text" "$magick_notext" "$(ratio "$render" "$magick_notext")" ""
command -v hyperfine >/dev/null || echo "(no hyperfine: --render timed as a mean of plain runs)"
[ -n "$imagemagick" ] || echo "(no ImageMagick found: install Debian's imagemagick or set IMAGEMAGICK)"

# peak_mb COMMAND...: the peak resident memory of one run, in MB (GNU time's).
peak_mb() {
  /usr/bin/time -f %M -o "$work/time.txt" "$@" >/dev/null 2>&1 || return 1
  awk '{ printf "%.1f", $1 / 1024 }' "$work/time.txt"
}
if [ -n "$imagemagick" ]; then
  echo "converting a 4,000 x 3,000 photo ..." >&2
  "$imagemagick" -size 4000x3000 -seed 7 plasma:fractal -blur 0x2 -quality 90 "$work/photo.jpg" &&
    "$imagemagick" "$work/photo.jpg" "$work/photo.png" || exit 1
  echo
  echo "An image to the calculator's display: a 4,000 x 3,000 photo"
  row "figure" "plotix" "practical limit" "limit" "ratio" "target"
  for kind in jpg png; do
    peer=("$imagemagick" "$work/photo.$kind" -resize 131x64 -dither FloydSteinberg -monochrome "$work/peer.png")
    grob=$(whole_ms 10 "$build/plotix" --grob "$work/photo.$kind" "$work/photo.grob")
    render=$(whole_ms 10 "$build/plotix" --render "$work/photo.$kind" "$work/photo-render.png")
    magick=$(whole_ms 5 "${peer[@]}")
    row "--grob, $kind (ms)" "$grob" "ImageMagick to 131x64 mono" "$magick" "$(ratio "$grob" "$magick")" ""
    row "--render, $kind (ms)" "$render" "ImageMagick to 131x64 mono" "$magick" "$(ratio "$render" "$magick")" ""
    ours_mb=$(peak_mb "$build/plotix" --grob "$work/photo.$kind" "$work/photo.grob")
    magick_mb=$(peak_mb "${peer[@]}")
    row "  peak memory, $kind (MB)" "$ours_mb" "ImageMagick to 131x64 mono" "$magick_mb" \
      "$(ratio "$ours_mb" "$magick_mb")" ""
  done
fi

echo "measuring the windows under Xvfb (about 2 minutes) ..." >&2
bash "$source_dir/bench/window.sh" "$build" || echo "(no window figures: bench/window.sh needs Xvfb)"
echo "measuring the browser edition in headless Chromium (about 1 minute) ..." >&2
bash "$source_dir/bench/web.sh" "$build" || echo "(no browser figures: bench/web.sh needs the page, Chromium and Xvfb)"
