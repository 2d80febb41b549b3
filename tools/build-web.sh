#!/bin/sh
# Builds the browser edition into build-web/site/: index.html, plotix.js,
# plotix.wasm and the icon, nothing loaded from elsewhere. Needs Debian's
# emscripten (tools/install-deps.sh) and, for the icon, the PC edition's
# build in build/ (built here when missing). Serve the folder with any
# static web server, for example:
#   python3 -m http.server --bind 127.0.0.1 --directory build-web/site 8048
set -e
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
NATIVE=${PLOTIX_NATIVE_BUILD:-build}
OUT=build-web
# Debian's emscripten tools find their node modules only here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
command -v emcmake >/dev/null || { echo "build-web.sh: emscripten is not installed (tools/install-deps.sh)" >&2; exit 1; }

# The font converter and the icon come from the PC edition's build.
if [ ! -f "$NATIVE/build.ninja" ] && [ ! -f "$NATIVE/Makefile" ]; then
  cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$NATIVE" -j "$JOBS" --target jhf2cpp plotix_install_files

emcmake cmake -S . -B "$OUT/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPLOTIX_JHF2CPP="$(pwd)/$NATIVE/jhf2cpp" >/dev/null
cmake --build "$OUT/wasm" -j "$JOBS"

rm -rf "$OUT/site"
mkdir -p "$OUT/site"
cp src/web/page/index.html src/web/page/page.js src/web/page/page.css "$OUT/site/"
cp "$OUT/wasm/plotix.js" "$OUT/wasm/plotix.wasm" "$OUT/site/"
cp "$NATIVE/icons/128x128/plotix.png" "$OUT/site/plotix.png"
echo "build-web.sh: the page is in $OUT/site/"
