#!/bin/sh
# Installs the Debian 12 packages that PLOTIX needs to build, run and test,
# and the browser tests' node modules (tests/package.json, pinned by its
# lock file). Uses sudo when not run as root; does nothing when everything
# is present.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libjpeg62-turbo-dev \
libvterm-dev libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev libxdamage-dev hershey-fonts-data clang libclang-rt-14-dev \
xvfb xdotool x11-apps x11-utils x11-xserver-utils openbox imagemagick ckermit socat lintian procps coreutils python3 hyperfine strace time \
emscripten chromium-headless-shell clang-tidy clang-format shellcheck"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# node and npm drive the browser tests; any node from 18 on will do.
command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086  # one word per package
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
cd "$(dirname "$0")/../tests"
if ! cmp -s package-lock.json node_modules/.plotix-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.plotix-lock
fi
