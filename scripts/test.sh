#!/bin/sh
# Installs, builds and runs every test; exits non-zero when any test fails.
set -eu
cd "$(dirname "$0")/.."
dir=$(sh scripts/build.sh)
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
