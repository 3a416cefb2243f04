#!/bin/sh
# Installs what is missing, builds only the program (Orlaby, regsweep, the help page) and
# starts Orlaby. Tests and benchmarks are built by scripts/test.sh.
set -eu
cd "$(dirname "$0")/.."
dir=$(sh scripts/build.sh Orlaby regsweep)
exec "$dir/Orlaby" "$@"
