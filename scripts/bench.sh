#!/usr/bin/env bash
# Builds every benchmark program in bench/ (and what they need) and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
VEXAL_BUILD_TARGETS=benchmarks "$root/scripts/build.sh"
build=${VEXAL_BUILD_DIR:-$root/build}
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in
    # The timing screen's load is measured on a real display.
    bench_timing_screen) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$b" ;;
    *) "$b" ;;
  esac
done
