#!/bin/sh
# Builds PLOTIX twice (plain with warnings as errors, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in
# both builds, the plain build's unit tests also as one process in a random
# order, twice; clang-tidy, shellcheck and clang-format check the sources; between
# them, the Debian package is built and run unpacked (tools/package.sh) and
# every libFuzzer target has a brief fuzzing run (needs clang). The browser
# edition is built after the plain build (tools/build-web.sh), so that the
# plain build's tests drive the page, and its own unit tests run under node.
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTIX_WERROR=ON >/dev/null
cmake --build build -j "$JOBS"
JOBS=$JOBS sh tools/build-web.sh
(cd build && ctest --output-on-failure -j "$JOBS")
# One process for all the unit tests, shuffled: no test leans on another's
# leftovers or on a process of its own.
for _ in 1 2; do build/plotix_tests --gtest_shuffle --gtest_brief=1; done
JOBS=$JOBS sh tools/tidy.sh build
sh tools/shellcheck.sh
sh tools/format.sh --check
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
