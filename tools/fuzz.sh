#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; clang and its libFuzzer are installed when missing) and runs each
# target for the given seconds (default 60), at most three at once. Each run starts from the
# committed seeds (fuzz/corpus/<name>, never written) and keeps the inputs it finds new in
# build/fuzz/corpus/<name>. A crash, sanitizer report, leak, time-out or runaway allocation is
# saved in build/fuzz/findings/<name>/ and fails the script; copy it into fuzz/corpus/<name>/
# once the fault is mended. At the end each target's last status line shows its executions per
# second and coverage.
#
#   bash tools/fuzz.sh [seconds] [target...]     (no targets: every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
parallel=${BRISOLT_FUZZ_JOBS:-3}

bash tools/setup.sh clang libclang-rt-dev

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRISOLT_SANITIZE=ON -DBRISOLT_FUZZ=ON -DBRISOLT_TESTS=OFF
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n 's/^brisolt_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt))
fi
cmake --build "$build" -j "$parallel" --target "${targets[@]/#/fuzz_}"

run_target() {
  local name=$1
  mkdir -p "$build/corpus/$name" "$build/findings/$name"
  rm -f "$build/findings/$name"/*
  set +e
  "$build/fuzz/fuzz_$name" "$build/corpus/$name" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name/" > "$build/$name.log" 2>&1
  echo $? > "$build/$name.rc"
  set -e
}

failed=()
running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

for name in "${targets[@]}"; do
  if [ "$(cat "$build/$name.rc")" != 0 ] || ls "$build/findings/$name"/* >/dev/null 2>&1; then
    failed+=("$name")
  fi
  status=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$build/$name.log" | tail -1 || true)
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/$name.log")
  printf '%-18s %s execs/s  %s\n' "$name" "${execs:-?}" "$status"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (build/fuzz/findings/, logs build/fuzz/<target>.log)" >&2
  exit 1
fi
