#!/bin/sh
# Installs what is missing, then configures and builds the given targets (everything: the
# program, its tests and benchmarks, when none is named). Prints the build folder last.
# The build folder is build/, or a folder of the user's own when build/ belongs to someone
# else (built once as root, say), so the same command works for every user.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh >&2
dir=build
if [ -e "$dir" ] && ! [ -w "$dir" ]; then
  dir="${XDG_CACHE_HOME:-$HOME/.cache}/orlaby/build"
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
if [ "$#" -gt 0 ]; then
  cmake --build "$dir" --target "$@" >&2
else
  cmake --build "$dir" >&2
fi
echo "$dir"
