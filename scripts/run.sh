#!/usr/bin/env bash
# Installs what is missing, builds and starts Vexal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${VEXAL_BUILD_DIR:-$root/build}/src/app/vexal" "$@"
