#!/usr/bin/env bash
# Installs what is missing, builds the program (and only what it needs to
# run: no test program, no benchmark) and starts Vexal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
VEXAL_BUILD_TARGETS=vexal "$root/scripts/build.sh"
exec "${VEXAL_BUILD_DIR:-$root/build}/src/app/vexal" "$@"
