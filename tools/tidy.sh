#!/bin/sh
# Runs clang-tidy over src/ (.clang-tidy) with the compilation database of a build
# (build/ unless named); fails on any finding. The browser edition's files
# are built by emscripten alone and left out.
#   tools/tidy.sh [BUILD_DIR]
set -e
cd "$(dirname "$0")/.." || exit 1
build=${1:-build}
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
"$tidy" -p "$build" -j "${JOBS:-$(nproc)}" -quiet -extra-arg=-Wno-unknown-warning-option "$PWD/src/(?!web/)" \
  >"$build/tidy.log" 2>&1 || { grep -E 'warning:|error:' "$build/tidy.log" | sort -u; exit 1; }
echo "clang-tidy: src/ clean"
