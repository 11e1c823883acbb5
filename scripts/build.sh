#!/usr/bin/env bash
# Configures and builds into build/ (or $VEXAL_BUILD_DIR): every default
# target, or only the targets VEXAL_BUILD_TARGETS names (and what they need).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXAL_BUILD_DIR:-$root/build}
jobs=${VEXAL_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
for t in ${VEXAL_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
