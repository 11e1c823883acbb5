#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#
# Every test program is built once, with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and every test runs there: a read
# past a table, a window freed under its own handler or undefined behaviour
# on the timing path stops the test that meets it. The standard library
# checks its own indexing there too (_GLIBCXX_ASSERTIONS): a step one past a
# vector or array that still lies inside its capacity is stopped as well,
# which the sanitizers alone do not see. That build builds every default
# target, the same set run.sh and bench.sh build in build/: the program the
# operator runs (vexal, from the same sources by the same compiler), the
# tools, every test and every benchmark, so a source that no longer builds
# fails this command. Each benchmark program runs once as a smoke run (one
# iteration a case, no time judged), and one test goes the run command's
# whole way on this build: packages, configure, build, the program to its
# main window and out.
#
# VEXAL_SANITIZE=0 builds and runs the tests in the plain build instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VEXAL_JOBS:-$(nproc)}
"$root/scripts/setup.sh"

# Tests need neither debug information nor the last optimisations, and this
# build takes half the time of the default one. In the sanitized build the
# test files themselves are compiled without optimisation: they are most of
# its compile time, and the program's code under test keeps -O1.
build=${VEXAL_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen

if [ "${VEXAL_SANITIZE:-1}" = 0 ]; then
  "$root/scripts/build.sh" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
  tests=$build
  timeout=300
else
  tests=${VEXAL_ASAN_BUILD_DIR:-$root/build-asan}
  sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"
  cmake -S "$root" -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXAL_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVEXAL_TEST_CODE_OPTIONS=-O0
  cmake --build "$tests" -j "$jobs"
  # Qt and fontconfig keep caches for the life of the process: leaks are not
  # what this run looks for.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # A sanitized test runs two to three times slower than a plain one.
  timeout=600
fi

cd "$tests"
# ctest ends with its summary ("100% tests passed, 0 tests failed out of N")
# and exits non-zero on any failed test; a build without tests is a failure too.
# Most tests spend much of their time waiting (on a link, a child process,
# a window's events), so three run side by side on each processor.
ctest --output-on-failure --no-tests=error -j "$((jobs * 3))" --timeout "$timeout"
