#!/bin/bash
# The window's libraries are loaded only when a window opens: the program
# links no SDL, --render and --headless load none, and a program whose window
# module is missing or broken fails to start a window as without a display.
# The text screen's libvterm likewise, only when a text screen is made, and
# libjpeg only when a JPEG is read; the program is bound at start.
# The window module and the program share nothing but the module's entry.
set -u
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
say() { echo "FAIL: $*"; fail=1; }

[ -f "$(dirname "$exe")/plotix-window.so" ] || say "no plotix-window.so beside the program"
if ldd "$exe" | grep -q 'libSDL2'; then say "the program links SDL2"; fi
# The module and the program meet only at the plain window interface: the
# module needs no symbol of the program's, and the program exports none.
module="$(dirname "$exe")/plotix-window.so"
if nm -DC --undefined-only "$module" | grep -q 'plotix'; then say "the module calls the program: $(nm -DC --undefined-only "$module" | grep plotix)"; fi
if nm -DC --defined-only "$exe" | grep -q 'plotix::'; then say "the program exports $(nm -DC --defined-only "$exe" | grep -c 'plotix::') of its functions"; fi
[ "$(nm -D --defined-only "$module" | awk '$2 == "T" { print $3 }')" = "plotix_window_api" ] ||
  say "the module exports more than its entry: $(nm -D --defined-only "$module" | awk '$2 == "T"')"

cd "$work" || exit 1
printf '0\n/bin/sh\n/bin/true\n\n' >PLOTIX.opt
printf 'key d\n' >script.txt
printf '%%%%HP: T(3)A(R)F(.);\n\xab ERASE { # 0d # 0d } PVIEW\n{ # 5d # 6d } PIXON\n\xbb\n' >drawing.hp
loaded() {  # the libraries the dynamic loader initialised for a run
  LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep 'calling init' | awk '{ print $NF }'
}
libs=$(loaded "$exe" --render drawing.hp out.png)
[ -s out.png ] || say "--render wrote no picture"
if echo "$libs" | grep -q 'SDL'; then say "--render loaded SDL: $libs"; fi
libs=$(loaded "$exe" --headless --replay script.txt)
if echo "$libs" | grep -q 'SDL'; then say "--headless loaded SDL: $libs"; fi
if echo "$libs" | grep -q 'libvterm'; then say "--headless in graphics mode loaded libvterm: $libs"; fi
if ldd "$exe" | grep -q 'libvterm'; then say "the program links libvterm"; fi
readelf -d "$exe" | grep -q 'BIND_NOW' || say "the program is not bound at start"
libs=$(loaded "$exe" --render drawing.hp out.png)
if echo "$libs" | grep -q 'libvterm'; then say "--render loaded libvterm: $libs"; fi
if echo "$libs" | grep -q 'libjpeg'; then say "--render of a drawing loaded libjpeg: $libs"; fi
# The shell escape ("o", "y", Enter): the text screen loads it; the script's
# end gives the shell an end of file.
printf 'key o\ntext y\nkey Enter\n' >shell.txt
libs=$(loaded timeout 60 "$exe" --headless --replay shell.txt --trace shell-trace.txt)
echo "$libs" | grep -q 'libvterm' || say "the shell's text screen did not load libvterm: $libs"
grep -q '^screen: .*type EXIT to return to PLOTIX' shell-trace.txt || { say "no text screen"; cat shell-trace.txt; }

# A window wanted, but no module beside the program nor where it is installed.
mkdir -p alone/bin
cp "$exe" alone/bin/plotix
no_window() {  # PROGRAM: runs it as if a display were there; checks it gives up
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" DISPLAY=:99 \
    timeout 60 "$1" </dev/null >out.txt 2>err.txt
  local rc=$?
  [ "$rc" -eq 1 ] || say "$2: exit code $rc, expected 1"
  grep -qx 'Program requires a graphics display. -2' err.txt || { say "$2: no graphics error line"; cat err.txt; }
  grep -q '^plotix: no window module: ' err.txt || { say "$2: the missing module is not named"; cat err.txt; }
}
no_window alone/bin/plotix "missing module"
: >alone/bin/plotix-window.so  # not a module at all
no_window alone/bin/plotix "broken module"
exit "$fail"
