#!/bin/sh
# Makes the README's screenshots with the editor itself, from the replay
# scripts in docs/tour. Run after building (build/plotix).
set -e
cd "$(dirname "$0")/.."
exe="$PWD/build/plotix"
out="$PWD/docs/images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp run/PLOTIX.opt "$work/"
for script in docs/tour/*.txt; do
  name=$(basename "$script" .txt)
  (cd "$work" && "$exe" --headless --replay "$OLDPWD/$script" --screenshot "$out/$name.png" >/dev/null 2>&1) || true
done
# The house once more, saved to a file, and that file rendered as a preview.
{ cat docs/tour/house.txt; printf 'key s\ntext house.48\nkey Enter\n'; } > "$work/house-save.txt"
(cd "$work" && "$exe" --headless --replay house-save.txt >/dev/null 2>&1) || true
cp "$work/house.48" docs/tour/house.48
"$exe" --render docs/tour/house.48 "$out/house-render.png" --scale 2
# One drawing in the editor's view and in the calculator view (F2), and its
# GROB as the calculator's display shows it.
cp docs/tour/calculator.48 "$work/"
printf 'key g\ntext calculator.48\nkey Enter\n' > "$work/calc-get.txt"
{ cat "$work/calc-get.txt"; printf 'key F2\n'; } > "$work/calc-view.txt"
(cd "$work" && "$exe" --headless --replay calc-get.txt --screenshot "$out/calculator-editor-view.png" >/dev/null 2>&1) || true
(cd "$work" && "$exe" --headless --replay calc-view.txt --screenshot "$out/calculator-view.png" >/dev/null 2>&1) || true
"$exe" --grob docs/tour/calculator.48 "$work/calculator.grob"
python3 tools/grob2png.py "$work/calculator.grob" "$out/calculator-grob.png" 3
echo "screenshots written to docs/images"
