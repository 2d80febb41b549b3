#!/bin/bash
# The browser edition in headless Chromium (page_e2e.js), beside the PC
# edition's headless replays, and its download over Web Serial to C-Kermit
# (serial_e2e.js). Needs the page (tools/build-web.sh), Debian's
# chromium-headless-shell (or chromium), node with tests/node_modules
# (tools/install-deps.sh) and ImageMagick. Skips (77) when one is missing,
# except in CI, where everything is installed and a missing piece fails.
# Usage: page.test.sh PLOTIX_EXE SOURCE_DIR
exe=$1
src=$2
site=${PLOTIX_WEB_SITE:-$src/build-web/site}
skip() {
  echo "skipped: $1"
  [ -n "$CI" ] && { echo "CI has everything installed: failing instead"; exit 1; }
  exit 77
}
[ -f "$site/index.html" ] && [ -f "$site/plotix.wasm" ] || skip "no page in $site (sh tools/build-web.sh)"
browser=""
for b in chromium-headless-shell chromium; do
  browser=$(command -v $b) && break
done
[ -n "$browser" ] || skip "no chromium-headless-shell or chromium"
command -v node >/dev/null || skip "no node"
[ -d "$src/tests/node_modules/puppeteer-core" ] || skip "no puppeteer-core (sh tools/install-deps.sh)"
command -v compare >/dev/null || skip "no ImageMagick"

work=$(mktemp -d)
[ -n "$PLOTIX_KEEP_WORK" ] && echo "work folder: $work"
trap 'kill $server 2>/dev/null; [ -n "$PLOTIX_KEEP_WORK" ] || rm -rf "$work"' EXIT
# A local server on a free port of the loopback interface.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the local server did not start"; cat "$work/server.log"; exit 1; }
NODE_PATH="$src/tests/node_modules" node "$src/tests/web/page_e2e.js" \
  "http://127.0.0.1:$port/index.html" "$exe" "$work" "$browser" || exit 1
# "t" over Web Serial's stand-in to a C-Kermit server (serial_e2e.js).
for tool in kermit socat; do command -v $tool >/dev/null || skip "no $tool"; done
mkdir -p "$work/serial"
NODE_PATH="$src/tests/node_modules" node "$src/tests/web/serial_e2e.js" \
  "http://127.0.0.1:$port/index.html" "$exe" "$work/serial" "$browser"
