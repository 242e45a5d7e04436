#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: under AddressSanitizer and
# UndefinedBehaviorSanitizer (pools backed by plain malloc so the sanitizer sees them), and in an
# optimised build on the pools' own heaps (which also compiles the benchmarks). Then the test
# programs labelled `threads` (code that starts threads) run under ThreadSanitizer, on
# malloc-backed pools, and the memory library's once more on its jemalloc arenas. The tests include
# a replay of every fuzz target's corpus (fuzz/CMakeLists.txt): under the sanitizers it fails on a
# crash, a sanitizer report, a leak, or memory that grows with each repeated input.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/check_layers.sh

bash tools/setup.sh
bash tools/setup_test.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISOLT_SANITIZE=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISOLT_BENCH=ON
cmake --build build/test-release
ctest --test-dir build/test-release --output-on-failure -j "$jobs"

# Builds, in the ThreadSanitizer configuration of folder $1 (further cmake arguments follow the
# ctest regex $2), only the programs of the tests labelled `threads` that match the regex, and
# runs them. A labelled test NAME is a brisolt_module test, whose program is NAME_tests.
tsan_run() {
  local dir=$1 tests=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISOLT_TSAN=ON "$@"
  local names
  names=$(ctest --test-dir "$dir" -N -L threads -R "$tests" | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/\1/p')
  [ -n "$names" ] || { echo "test.sh: no test labelled threads matches $tests" >&2; exit 1; }
  cmake --build "$dir" --target $(printf '%s_tests ' $names)
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L threads -R "$tests"
}

tsan_run build/test-tsan .
tsan_run build/test-tsan-jemalloc '^core_memory$' -DBRISOLT_TSAN_JEMALLOC=ON
