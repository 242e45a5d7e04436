#!/usr/bin/env bash
# Builds the release configuration with the benchmarks and runs them (arguments go to every benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISOLT_TESTS=OFF -DBRISOLT_BENCH=ON
cmake --build build/release
for bench in build/release/bench/*_bench; do
  "$bench" "$@"
done
