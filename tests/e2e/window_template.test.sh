#!/bin/bash
# The template in a real window under Xvfb: the window shows exactly what the
# headless screenshot of the same input shows, with the template and, after
# F3 typed on the X keyboard, without it; the title says when it is shown.
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
xvfb_setup xwininfo import compare convert

mkdir "$work/win" "$work/head"
convert -size 300x200 gradient:black-white -rotate 90 "$work/template.png" || fail "no template image"
for dir in win head; do
  printf '0\n/bin/sh\n/bin/true\n\n' >"$work/$dir/PLOTIX.opt"
  cp "$work/template.png" "$work/$dir/"
done

# headless NAME KEYS: the screenshot of the same input without a window.
headless() {
  printf '%b' "$2" >"$work/head/$1.txt"
  (cd "$work/head" && timeout 60 "$exe" --headless --template template.png --replay "$1.txt" \
    --screenshot "$1.png" </dev/null >/dev/null 2>&1)
  [ $? -eq 3 ] || fail "headless run $1 did not end with 3"
}
headless shown 'key d\n'
headless hidden 'key d\nkey F3\n'

cd "$work/win" || exit 1
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$exe" --template template.png --trace trace.txt </dev/null >out.txt 2>err.txt &
prog_pid=$!
wait_for find_window || fail "no PLOTIX window"
wait_for has_focus || fail "the window did not get the focus"
width=$(xwininfo -id "$win" | awk '/Width:/ { print $2 }')
scale=$((width / 640))

xdotool type d
wait_for in_trace "command: Add Dot" || fail "typing d did not select Add Dot"
# shows NAME: the window shows the headless screenshot NAME.
shows() {
  convert "$work/head/$1.png" -sample "$((scale * 100))%" "$work/expected.png"
  import -window "$win" "$work/shot.png" 2>/dev/null || return 1
  [ "$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1)" = "0" ]
}
title_has_template() { xdotool getwindowname "$win" | grep -q -- ' — template$'; }
wait_for shows shown || fail "the window does not show the template as the screenshot does"
wait_for title_has_template || fail "the title does not say the template is shown: $(xdotool getwindowname "$win")"
xdotool key F3
wait_for shows hidden || fail "F3 did not hide the template"
wait_for eval '! title_has_template' || fail "the title still says template after F3"
xdotool key F3
wait_for shows shown || fail "F3 again did not show the template"
xdotool type q
quit_with_yes "after the template"
echo "ok: the window shows the template as the screenshot does, F3 hides and shows it"
