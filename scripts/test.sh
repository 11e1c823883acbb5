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
# target (run.sh builds only the program of them, bench.sh the benchmarks):
# the program the operator runs (vexal, from the same sources by the same
# compiler), the tools, every test and every benchmark, so a source that no
# longer builds fails this command. Each benchmark program runs once as a smoke run (one
# iteration a case, no time judged), and one test goes the run command's
# whole way on this build: packages, configure, build, the program to its
# main window and out.
#
# VEXAL_SANITIZE=0 builds and runs the tests in the plain build instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VEXAL_JOBS:-$(nproc)}

# The time of each step, said at the end whatever the outcome, so that a run
# nearing CI's limit is seen before it reaches it: the time on the clock and
# the processors' time (user and system, of every process the step ran),
# which a machine busy with other work changes far less.
steps=()
step_name=""
ticks=$(getconf CLK_TCK)
processor_seconds() {
  # The user and system time of this script's ended children (and theirs).
  awk -v ticks="$ticks" '{ sub(/.*\) /, ""); printf "%.0f", ($14 + $15) / ticks }' "/proc/$$/stat"
}
step() {
  local now cpu
  now=$SECONDS
  cpu=$(processor_seconds)
  if [ -n "$step_name" ]; then
    steps+=("$step_name $((now - step_start)) $((cpu - step_cpu))")
  fi
  step_name=$1
  step_start=$now
  step_cpu=$cpu
}
say_times() {
  local status=$? name wall cpu total_wall=0 total_cpu=0 line
  [ "$step_name" = "" ] || step ""
  line="Times (clock, processors):"
  for s in "${steps[@]}"; do
    read -r name wall cpu <<<"$s"
    line+=" $name $((wall / 60))m$((wall % 60))s ${cpu}s,"
    total_wall=$((total_wall + wall))
    total_cpu=$((total_cpu + cpu))
  done
  line+=" total $((total_wall / 60))m$((total_wall % 60))s ${total_cpu}s"
  [ "$status" -eq 0 ] || line+=" (stopped by a failure)"
  echo "$line"
}
trap say_times EXIT

step install
"$root/scripts/setup.sh"

# Tests need neither debug information nor the last optimisations, and this
# build takes half the time of the default one. In the sanitized build the
# test files themselves are compiled without optimisation, and the program's
# code under test with -Og: with the sanitizers' checks in every function,
# -O1's inlining and points-to analysis took nearly a quarter of the whole
# build's processor time (twice -Og's on the largest unit), while the tests
# run within about a tenth of their -O1 time (without any optimisation the
# replay ran twice as long).
build=${VEXAL_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen

if [ "${VEXAL_SANITIZE:-1}" = 0 ]; then
  step build
  "$root/scripts/build.sh" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
  tests=$build
  timeout=300
else
  tests=${VEXAL_ASAN_BUILD_DIR:-$root/build-asan}
  sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"
  step configure
  cmake -S "$root" -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXAL_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -fuse-ld=lld" \
    -DVEXAL_TEST_CODE_OPTIONS=-O0
  # The sanitized programs are large (over a hundred megabytes each, most of
  # it the sanitizers' checks and their line tables): LLVM's linker links
  # them in a fraction of the GNU linker's time.
  step build
  cmake --build "$tests" -j "$jobs"
  # Qt and fontconfig keep caches for the life of the process: leaks are not
  # what this run looks for. A report gives the stacks where the block was
  # allocated and freed five frames deep (the bad access's own stack stays
  # whole): recording thirty frames at every allocation cost the kill tests,
  # whose forked children each copy the recorded stacks' pages, a tenth of
  # their time.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:malloc_context_size=5
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # A sanitized test runs two to three times slower than a plain one.
  timeout=600
fi

step tests
cd "$tests"
# ctest ends with its summary ("100% tests passed, 0 tests failed out of N")
# and exits non-zero on any failed test; a build without tests is a failure too.
# Most tests spend much of their time waiting (on a link, a child process,
# a window's events), so three run side by side on each processor.
ctest --output-on-failure --no-tests=error -j "$((jobs * 3))" --timeout "$timeout"
