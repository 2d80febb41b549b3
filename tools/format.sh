#!/bin/sh
# Runs clang-format over the C++ sources (.clang-format): with --check nothing
# changes and the script fails when a file is not formatted; without, the
# files are formatted in place. The fonts' pixel art keeps its own layout.
#   tools/format.sh [--check]
set -e
cd "$(dirname "$0")/.." || exit 1
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' \
  'tools/*.cpp' | grep -v -x -e src/device/calc_font.cpp -e src/device/font8x8.cpp)
# shellcheck disable=SC2086  # one word per file; the names hold no blanks
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror $files
else
  clang-format -i $files
fi
