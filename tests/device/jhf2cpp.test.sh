#!/bin/bash
# The font converter: glyphs continued on a second line, pen lifts, and
# files it must refuse.
set -u
tool="$(dirname "$1")/jhf2cpp"
[ -x "$tool" ] || { echo "no jhf2cpp next to $1"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# 95 glyphs: a space, one glyph wrapped after its first vertex, then dots.
{
  printf '  699  1JZ\n'
  printf '  501  6I[RF\nJ[ RMTWT\n'
  for _ in $(seq 3 95); do printf '  710  2MWRY\n'; done
} > "$dir/ok.jhf"
"$tool" "$dir/ok.jhf" "$dir/ok.cpp" || fail "good file refused"
grep -q 'StrokeGlyphCount = 95;' "$dir/ok.cpp" || fail "glyph count"
grep -q '^    {0, -12}, {-8, 9}, {-128, -128}, {-5, 2}, {5, 2},$' "$dir/ok.cpp" || fail "wrapped glyph vertices"
grep -q '^    {-9, 9, 0, 5},$' "$dir/ok.cpp" || fail "wrapped glyph entry"

printf '  699  1JZ\n  501  9I[RFJ[\n' > "$dir/short.jhf"
"$tool" "$dir/short.jhf" "$dir/short.cpp" 2>/dev/null && fail "truncated glyph accepted"
head -n 50 "$dir/ok.jhf" > "$dir/few.jhf"
"$tool" "$dir/few.jhf" "$dir/few.cpp" 2>/dev/null && fail "file with too few glyphs accepted"
"$tool" "$dir/missing.jhf" "$dir/missing.cpp" 2>/dev/null && fail "missing file accepted"
exit 0
