#!/bin/bash
# The calculator's characters typed on the X keyboard in a real window under
# Xvfb: at the Note prompt they arrive as their HP 48 codes (the saved note
# holds those bytes), and typed to a shell on the text screen they reach it as
# the UTF-8 typed.
set -u
exe=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
xvfb_setup xmodmap
# Keys of their own for the characters typed: xdotool would otherwise map a
# key for each only while it types it, and the window may read the key after
# it was mapped back.
xmodmap -e 'keycode any = Greek_pi' -e 'keycode any = U2211' -e 'keycode any = eacute' \
  -e 'keycode any = EuroSign' || fail "xmodmap could not map the keys"
cd "$work" || exit 1
printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt
# SDL 2.26 hands a key's text beyond ASCII to strlen without its end (SDL
# issue 7766, mended in 2.28); in a sanitizer build that is reported from
# inside SDL, not from the program.
printf 'interceptor_via_lib:libSDL2-2.0.so.0\n' >asan.supp
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}suppressions=$work/asan.supp"
start_plotix_window "$exe"
wait_for find_window || fail "no PLOTIX window"
wait_for has_focus || fail "the window did not get the focus"

# Add Note at the cursor's start: pi, the n-ary sum (a look-alike of sigma),
# e acute and the euro sign, which the calculator lacks; size 1.
xdotool type n
xdotool key Return
wait_for in_trace "message: Note? _" || fail "no note question"
xdotool type 'π∑é€'
xdotool key Return
wait_for in_trace "message: Note Size (1,2,3)? 1_" || fail "no size question"
xdotool key Return
xdotool type s
wait_for in_trace "message: Save File Name? _" || fail "no save question"
xdotool type c.48
xdotool key Return
wait_for in_trace "message: Save Complete" || fail "the note was not saved"
grep -q "$(printf 'PICT { #66 #33 } "\207\205\351?" 1 ')" c.48 ||
  fail "the saved note does not hold the calculator's codes: $(od -c c.48 | head -5)"

xdotool type o
wait_for in_trace "message: Escape To DOS (y/n)? _" || fail "no shell question"
xdotool type y
xdotool key Return
xdotool type 'echo got π'
xdotool key Return
xdotool type exit
xdotool key Return
wait_for in_trace "message: Welcome Back" || fail "the shell typed exit into did not end"
# (The exit typed meanwhile may be echoed before the output.)
grep -q '^screen: .*got π$' trace.txt || fail "the shell did not get pi as UTF-8"

xdotool type q
wait_for in_trace "message: Really Quit? (y/n) _" || fail "no Quit question"
quit_with_yes "after the characters"
echo "ok: the calculator's characters at the Note prompt and to the shell"
