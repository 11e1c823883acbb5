#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${VEXAL_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
cd "$build"
# ctest ends with its summary ("100% tests passed, 0 tests failed out of N")
# and exits non-zero on any failed test; a build without tests is a failure too.
ctest --output-on-failure --no-tests=error -j "${VEXAL_JOBS:-$(nproc)}" --timeout 300
