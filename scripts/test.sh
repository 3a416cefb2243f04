#!/bin/sh
# Installs, builds and runs every test; exits non-zero when any test fails.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
