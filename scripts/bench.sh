#!/usr/bin/env bash
# Builds and runs every benchmark program in bench/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${VEXAL_BUILD_DIR:-$root/build}
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && "$b"
done
