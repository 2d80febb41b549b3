#!/bin/bash
# Every file under src/ includes project headers only from its own layer or
# the layers below it: kermit, platform, state, screen, canvas, drawing, files,
# shell.
# Usage: layers.test.sh PLOTIX_EXE SOURCE_DIR (the executable is not used).
src="$2/src"
layers=(kermit platform state screen canvas drawing files shell)
rank() { for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
status=0
for file in "$src"/*/*.cpp "$src"/*/*.h; do
  layer=$(basename "$(dirname "$file")")
  own=$(rank "$layer")
  if [ "$own" -lt 0 ]; then
    echo "${file#$src/}: folder '$layer' is no layer"
    status=1
    continue
  fi
  while IFS= read -r header; do
    target=${header%%/*}
    other=$(rank "$target")
    if [ "$other" -lt 0 ] || [ "$other" -gt "$own" ]; then
      echo "${file#$src/}: includes \"$header\", a higher layer than $layer"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
[ $status -eq 0 ] && echo "every include runs downward"
exit $status
