#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The shell's window
# tests (the operator's walks among them) run a second time, built with
# AddressSanitizer and UndefinedBehaviorSanitizer, so that a window freed
# under its own handler or undefined behaviour on the timing path cannot come
# back unseen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VEXAL_JOBS:-$(nproc)}
"$root/scripts/setup.sh"

# Tests need neither debug information nor the last optimisations, and this
# build takes half the time of the default one.
"$root/scripts/build.sh" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
build=${VEXAL_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen

if [ "${VEXAL_SANITIZED_WALK:-1}" != 0 ]; then
  asan=${VEXAL_ASAN_BUILD_DIR:-$root/build-asan}
  sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXAL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build "$asan" -j "$jobs" --target test_shell_ui test_timing
  # Qt and fontconfig keep caches for the life of the process: leaks are not
  # what this run looks for.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The pulse stack's cases with a full last section write at the edge of a
  # table: they run sanitized as well.
  "$asan/tests/test_timing" --gtest_filter='StackAssign.*:StackedLine/*'
  # Only the shell's window tests are built there: ctest runs them by their
  # suites, as the other programs' tests are not built.
  suites=$("$asan/tests/test_shell_ui" --gtest_list_tests | grep -E '^[A-Za-z_]' | sed -E 's/\.( .*)?$//' | sort -u | paste -sd'|')
  (cd "$asan" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 600 -R "^($suites)\\.")
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

cd "$build"
# ctest ends with its summary ("100% tests passed, 0 tests failed out of N")
# and exits non-zero on any failed test; a build without tests is a failure too.
ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300
