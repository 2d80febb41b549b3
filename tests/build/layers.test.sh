#!/bin/bash
# Every file under src/ includes project headers only from its own folder or
# the folders below it, as the CMake libraries link them:
#   kermit alone; device; system over device; console over system; host
#   over all three; the window module over host; the page's host (web, the browser
#   edition's, which stands in for console and the window module there) over
#   host; then the portable layers state, screen, canvas, drawing, files,
#   shell, each over the one before it, the platform and kermit.
# And no two modules (a .h with its .cpp) include each other in a circle,
# directly or through others.
# Usage: layers.test.sh PLOTIX_EXE SOURCE_DIR (the executable is not used).
src="$2/src"
platform="device system console host"
declare -A below=(
  [kermit]=""
  [device]=""
  [system]="device"
  [console]="device system"
  [host]="device system console"
  [window]="host"
  [web]="host device system console"
)
layers=(state screen canvas drawing files shell)
for i in "${!layers[@]}"; do
  below[${layers[$i]}]="kermit $platform ${layers[*]:0:$i}"
done
status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in "$src"/*/*.cpp "$src"/*/*.h; do
  folder=$(basename "$(dirname "$file")")
  if [ -z "${below[$folder]+set}" ]; then
    echo "${file#"$src"/}: folder '$folder' is no layer"
    status=1
    continue
  fi
  module=${file#"$src"/}
  module=${module%.*}
  while IFS= read -r header; do
    target=${header%%/*}
    case " $folder ${below[$folder]} " in
      *" $target "*) ;;
      *)
        echo "${file#"$src"/}: includes \"$header\", which is not below $folder"
        status=1
        ;;
    esac
    [ "${header%.h}" != "$module" ] && echo "$module ${header%.h}" >>"$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
if ! loops=$(tsort "$edges" 2>&1 >/dev/null); then
  echo "modules that include each other in a circle:"
  echo "$loops" | sed -n 's/^tsort: \([a-z_]*\/[a-z_0-9]*\)$/  \1/p'
  status=1
fi
[ $status -eq 0 ] && echo "every include runs downward, and no modules include each other in a circle"
exit $status
