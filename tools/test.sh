#!/usr/bin/env bash
# Installs what is missing, then builds and checks the tree in three configurations, each building
# only what it runs (CI calls this through .ci/run, and must fit a 2-core machine):
#
# 1. Sanitizers (build/test, clang): AddressSanitizer and UndefinedBehaviorSanitizer, with the
#    pools backed by plain malloc so that the sanitizer sees them. Every test program, and the
#    replay of every fuzz target's corpus (fuzz/CMakeLists.txt), which fails on a crash, a
#    sanitizer report, a leak, or memory that grows with each repeated input. Only this
#    configuration builds the fuzz targets.
# 2. Optimised (build/test-release, RelWithDebInfo, g++): every test program again, on the pools'
#    own jemalloc heaps as the game runs them, where optimisation can change what code does; and
#    the benchmarks, built only here, each run once briefly to show that it starts and finishes
#    without an error (its figures mean nothing here: tools/bench.sh measures).
# 3. ThreadSanitizer (build/test-tsan, clang): only the test programs labelled `threads` (code
#    that starts threads), on malloc-backed pools; then the memory library's once more on its
#    jemalloc arenas (build/test-tsan-jemalloc), which checks the pools' own heap code.
#
# The sanitizer stages compile with clang, which builds the same instrumented code in a half to
# three quarters of g++'s time; the optimised stage compiles with g++, the compiler the game is
# built with (README), so every file meets both compilers and both compilers' warnings. clang 14
# cannot compile the range adaptors (std::views) of g++ 12's standard library, so the tree does
# without them. Under ThreadSanitizer the program links clang's runtime without its C++ part
# (CMakeLists.txt), so that the engine's global operator new stands, as it does under g++.
#
# All three stages compile the files of each library and each test program in batches of eight
# (BRISOLT_UNITY): the standard, GoogleTest and engine headers are parsed once a batch instead of
# once a file, which more than halves what each build spends compiling. A file-local name defined
# in two files of one library or test program fails here (the README says how to keep them apart:
# only the files that clash are compiled alone). An include that a file lacks but an earlier file
# of its batch provides does not: a build without BRISOLT_UNITY, as developers build, compiles
# every file alone and shows it. The data tools link the test-data writers of tests/support rather
# than compile them again.
#
# No precompiled headers: a shared one of the standard headers and GoogleTest takes about a fifth
# off a cold clang build, but its contents name the build folder, so in a clone at another path
# every file that loads it misses the compiler cache; under g++ one saved nothing measurable. The
# optimised build keeps line tables (-g1): without them a batch compiles no faster.
#
# Each build and test step prints its wall and CPU time ("test.sh: <step>: ..."): CI must finish
# a cold run (no compiler cache) within 90 minutes on a machine that may have two cores. Widely
# included headers stay light for the same reason: the property locations need no <functional> or
# <algorithm>, and the render platform's image, texture and vertex-format headers name the device
# classes (host/d3d9/d3d9_fwd.h) rather than define them with the standard headers they need.
#
# Every GoogleTest program runs its tests in a shuffled order (GTEST_SHUFFLE), so that a test that
# passes only after another one, or only alone, fails here rather than once the file's order
# changes. One seed per run serves every program of all three stages; the log shows it as
# "test.sh: shuffle seed N", and each program's output as "Randomizing tests' orders with a seed
# of N". To repeat a failure in the same order: `GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=N ctest
# --test-dir build/<stage> -R NAME`, or the program itself, from its folder in the build, with its
# ctest arguments (`ctest -N -V -R NAME` shows them) and `--gtest_shuffle --gtest_random_seed=N`;
# `GTEST_RANDOM_SEED=N bash tools/test.sh` repeats the whole run. Tests that are not GoogleTest
# programs do not read these variables.
#
# The slow tests carry a COST (about their seconds in the sanitizer stage on two cores), so that
# CTest starts them first even in a fresh clone, which has no measured test times: a long test
# started last would stretch its stage by its own length.
#
# The compiler cache (ccache) keys files by their path below the checkout, not by where it lies,
# so a clone at another path hits what a developer's build cached. It gets at least 12 GB: the
# three configurations take about 2 GB of it today, so a tree twice the size fits with the
# versions that earlier runs left.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/check_layers.sh

bash tools/setup.sh clang libclang-rt-dev
bash tools/setup_test.sh
jobs=$(nproc)

export GTEST_SHUFFLE=1
export GTEST_RANDOM_SEED=${GTEST_RANDOM_SEED:-$(shuf -i 1-99999 -n 1)}
echo "test.sh: shuffle seed $GTEST_RANDOM_SEED"

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cache_room=12G
cache_max=$(numfmt --from=si "$(ccache --get-config max_size)")
if [ "$cache_max" -ne 0 ] && [ "$cache_max" -lt "$(numfmt --from=si "$cache_room")" ]; then
  export CCACHE_MAXSIZE="$cache_room"
fi

# Runs a command and prints its wall time and the CPU time of it and its children under name $1.
timed() {
  local TIMEFORMAT="test.sh: $1: %0R s wall, %0U s user, %0S s system"
  shift
  time "$@"
}

# Line tables (-g1) instead of the full debug information a developer's sanitizer build carries:
# all that the sanitizers' reports read, for a tenth less compile time and far smaller objects to
# link and cache.
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
cmake -S . -B build/test -G Ninja "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DBRISOLT_SANITIZE=ON \
  -DBRISOLT_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
timed "sanitizer build" cmake --build build/test
timed "sanitizer tests" ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/test-release -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISOLT_BENCH=ON -DBRISOLT_UNITY=ON
timed "optimised build" cmake --build build/test-release
timed "optimised tests" ctest --test-dir build/test-release --output-on-failure -j "$jobs"

# Every benchmark once, with the least run time each: a crash or a benchmark that reports an error
# fails.
bench_smoke() {
  local bench output
  for bench in build/test-release/bench/*_bench; do
    if ! output=$("$bench" --benchmark_min_time=0 2>&1) || grep -q 'ERROR OCCURRED' <<<"$output"; then
      printf '%s\n' "$output" >&2
      echo "test.sh: $bench failed" >&2
      return 1
    fi
  done
}
timed "benchmark smoke run" bench_smoke

# Builds, in the ThreadSanitizer configuration of folder $1 (further cmake arguments follow the
# ctest regex $2), only the programs of the tests labelled `threads` that match the regex, and
# runs them. A labelled test NAME is a brisolt_module test, whose program is NAME_tests.
tsan_run() {
  local dir=$1 tests=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DBRISOLT_TSAN=ON -DBRISOLT_UNITY=ON "$@"
  local names
  names=$(ctest --test-dir "$dir" -N -L threads -R "$tests" | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/\1/p')
  [ -n "$names" ] || { echo "test.sh: no test labelled threads matches $tests" >&2; exit 1; }
  timed "$dir build" cmake --build "$dir" --target $(printf '%s_tests ' $names)
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timed "$dir tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L threads -R "$tests"
}

tsan_run build/test-tsan .
tsan_run build/test-tsan-jemalloc '^core_memory$' -DBRISOLT_TSAN_JEMALLOC=ON
