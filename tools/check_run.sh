#!/usr/bin/env bash
# Plays scripted runs and compares their run reports with the expected text:
# check_run.sh <build folder> <name> [input script...]
# Plays data/runs/<name>.input, or the given scripts one after another in one work folder (a
# later play loads the save that an earlier one wrote), each on the stepped clock, and compares
# the reports, each headed "# play <script>" and followed by its exit code, with
# data/runs/<name>.expected. ZARNITH_UPDATE_EXPECTED=1 rewrites the expected text instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$1 name=$2
shift 2
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=("$root/data/runs/$name.input")
expected="$root/data/runs/$name.expected"

work=$(realpath -m "$build/runs/$name")
rm -rf "$work"
mkdir -p "$work"
actual="$work/actual.txt"
: > "$actual"
for script in "${scripts[@]}"; do
    status=0
    bash "$root/tools/play_run.sh" "$build" "$work" "$script" || status=$?
    { echo "# play $(basename "$script")"; cat "$work/report.txt"; echo "# exit $status"; } >> "$actual"
done

if [ "${ZARNITH_UPDATE_EXPECTED:-0}" = 1 ]; then
    cp "$actual" "$expected"
    echo "check_run.sh: wrote $expected"
    exit 0
fi
if ! diff -u "$expected" "$actual"; then
    echo "check_run.sh: the run report of $name differs from data/runs/$name.expected (above)" >&2
    exit 1
fi
