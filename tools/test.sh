#!/bin/sh
# Builds PLOTIX twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; between
# them, the Debian package is built and run unpacked (tools/package.sh) and
# every libFuzzer target has a brief fuzzing run (needs clang). The browser
# edition is built after the plain build (tools/build-web.sh), so that the
# plain build's tests drive the page, and its own unit tests run under node.
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
JOBS=$JOBS sh tools/build-web.sh
(cd build && ctest --output-on-failure -j "$JOBS")
(cd build-web/wasm && ctest --output-on-failure -j "$JOBS")
sh tools/package.sh build
if command -v clang++ >/dev/null 2>&1; then
  tools/fuzz.sh 5
else
  echo "clang++ not found: fuzzing skipped"
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOTIX_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$JOBS")
