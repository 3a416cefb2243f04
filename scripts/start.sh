#!/bin/sh
# Installs, builds and starts Orlaby (build/Orlaby, its ledger build/ldg.mdb).
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec ./build/Orlaby
