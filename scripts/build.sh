#!/bin/sh
# Installs what is missing, then builds Orlaby and regsweep into build/ (next to ldg.mdb).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
