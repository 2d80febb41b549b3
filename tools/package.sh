#!/bin/sh
# Builds the Debian package from a build directory, lists its contents, and
# runs the program from it unpacked and from a `cmake --install` into a
# scratch prefix: --help, a headless replay that saves a drawing and a short
# run in a window under Xvfb, each started in an empty directory, so the
# installed share/plotix/PLOTIX.opt is used.
# usage: tools/package.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "package: FAIL: $*" >&2
  exit 1
}

rm -f "$build"/plotix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/plotix_*.deb)
echo "== $deb"
dpkg-deb -c "$deb"
for field in Depends Recommends; do echo "$field: $(dpkg-deb -f "$deb" "$field")"; done
dpkg-deb -c "$deb" | awk '{print $NF}' >"$scratch/contents"
for path in ./usr/bin/plotix ./usr/bin/plotix-kermit ./usr/share/plotix/PLOTIX.opt \
  ./usr/share/plotix/plotix.ini ./usr/share/applications/plotix.desktop \
  ./usr/share/icons/hicolor/128x128/apps/plotix.png ./usr/share/icons/hicolor/256x256/apps/plotix.png \
  ./usr/share/man/man1/plotix.1.gz ./usr/share/man/man1/plotix-kermit.1.gz; do
  grep -qxF "$path" "$scratch/contents" || fail "$path is not in the package"
done
# The window module, when the build makes one (it is loaded from lib/plotix).
if [ -e "$build/plotix-window.so" ]; then
  grep -qxF ./usr/lib/plotix/plotix-window.so "$scratch/contents" || fail "the window module is not in the package"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libvterm0 libpng16-16; do
  case $depends in *"$lib"*) ;; *) fail "the package does not depend on $lib" ;; esac
done
[ "$(dpkg-deb -f "$deb" Recommends)" = ckermit ] || fail "the package does not recommend ckermit"
for lib in $(echo "$depends" | tr ',' '\n' | awk '{print $1}' | sort | uniq -d); do
  fail "the package depends on $lib more than once: $depends"
done

# lintian at its default level (no error, no warning), and the hardening
# flags: immediate binding everywhere, fortified calls in the program.
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (tools/install-deps.sh)"
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.txt" 2>/dev/null ||
  fail "lintian: $(grep -E '^(E|W):' "$scratch/lintian.txt")"
if grep -E 'hardening-no-bindnow|hardening-no-fortify-functions \[usr/bin/plotix\]' "$scratch/lintian.txt"; then
  fail "the package is built without the hardening flags"
fi
echo "lintian: no errors or warnings"

# PATH without the folders that hold a plotix-kermit, so that the one found
# is the one beside the plotix that runs.
clean_path=$(printf '%s\n' "$PATH" | tr ':' '\n' | while read -r dir; do
  [ -n "$dir" ] && [ ! -e "$dir/plotix-kermit" ] && printf '%s:' "$dir"; done)
clean_path=${clean_path%:}

# Runs $1/bin/plotix: --help, then a replay that draws a dot, saves it and
# sends it with "t" under the installed settings, which reach the installed
# wrapper (no calculator: the send fails, naming the installed plotix.ini).
run_installed() {
  root=$1
  "$root/bin/plotix" --help | grep -q '^Usage: plotix' || fail "$root: --help"
  work=$scratch/work-$(basename "$root")
  mkdir -p "$work"
  printf '%s\n' 'key d' 'key Enter' 'key s' 'text pic.48' 'key Enter' 'key t' 'key Enter' \
    'key Enter' 'key Enter' >"$work/script.txt"
  status=0
  (cd "$work" && env XDG_CONFIG_HOME="$scratch/no-config" PATH="$clean_path" "$root/bin/plotix" \
    --headless --replay script.txt --trace trace.txt </dev/null >out.txt 2>err.txt) || status=$?
  [ "$status" -eq 3 ] || fail "$root: replay exit $status: $(cat "$work/err.txt")"
  grep -qx 'message: Save Complete' "$work/trace.txt" || fail "$root: no Save Complete"
  grep -q PIXON "$work/pic.48" || fail "$root: the drawing was not saved"
  grep -q '^message: Download Failed - ' "$work/trace.txt" ||
    fail "$root: t did not reach the wrapper: $(grep -E '^message: (DOS|Down)' "$work/trace.txt")"
  sed -n 's/^screen: //p' "$work/trace.txt" | tr -d '\n' >"$work/screen.txt"
  grep -qF "with the settings of $root/share/plotix/plotix.ini" "$work/screen.txt" &&
    grep -qF "to change them, copy it" "$work/screen.txt" ||
    fail "$root: the wrapper did not name the installed plotix.ini: $(cat "$work/screen.txt")"
  # In a window (under Xvfb): the program opens its window, from its module
  # when it has one, and quits.
  if command -v xvfb-run >/dev/null 2>&1; then
    printf '%s\n' 'key d' 'key q' 'key y' 'key Enter' >"$work/window.txt"
    status=0
    (cd "$work" && env XDG_CONFIG_HOME="$scratch/no-config" timeout 60 xvfb-run -a "$root/bin/plotix" \
      --replay window.txt </dev/null >out.txt 2>err.txt) || status=$?
    [ "$status" -eq 0 ] || fail "$root: the window run ended with $status: $(cat "$work/err.txt")"
    echo "$root: --help, a headless replay and a window ran"
  else
    echo "$root: --help and a headless replay ran (no xvfb-run: window not tried)"
  fi
}

dpkg-deb -x "$deb" "$scratch/unpacked"
run_installed "$scratch/unpacked/usr"
[ "$(sed -n 3p "$scratch/unpacked/usr/share/plotix/PLOTIX.opt")" = plotix-kermit ] ||
  fail "the package's PLOTIX.opt does not name plotix-kermit without a folder"

# A prefix of 60 characters: longer than the 40 a settings line keeps.
prefix=$scratch/prefix
while [ "${#prefix}" -lt 60 ]; do prefix=${prefix}x; done
cmake --install "$build" --prefix "$prefix" >/dev/null
run_installed "$prefix"
echo "package: all checks passed"
