#!/bin/sh
# Installs from Debian's archive whatever Orlaby needs to build, run and test.
set -eu
packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-translations-l10n libgl-dev
libxkbcommon-dev libsqlite3-dev sqlite3 libgtest-dev libbenchmark-dev fonts-ipafont-gothic xvfb xauth xdg-utils
desktop-file-utils appstream dpkg-dev file x11-utils time"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
