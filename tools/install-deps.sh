#!/bin/sh
# Installs the Debian 12 packages that PLOTIX needs to build, run and test.
# Uses sudo when not run as root; does nothing when everything is present.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libjpeg62-turbo-dev \
libvterm-dev libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev libxdamage-dev hershey-fonts-data clang libclang-rt-14-dev \
time xvfb xdotool x11-apps x11-utils openbox imagemagick ckermit socat procps coreutils python3 hyperfine"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
