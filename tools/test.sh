#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: under AddressSanitizer and
# UndefinedBehaviorSanitizer (pools backed by plain malloc so the sanitizer sees them), and in an
# optimised build on the pools' own heaps (which also compiles the benchmarks). The tests include
# a replay of every fuzz target's corpus (fuzz/CMakeLists.txt): under the sanitizers it fails on a
# crash, a sanitizer report, a leak, or memory that grows with each repeated input.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
bash tools/setup_test.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISOLT_SANITIZE=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISOLT_BENCH=ON
cmake --build build/test-release
ctest --test-dir build/test-release --output-on-failure -j "$jobs"
