#!/usr/bin/env bash
# Kills the game (SIGKILL) at a random moment after a race's statistics are committed, then
# starts it again and checks that the save it loads holds that race:
#   tools/kill_after_commit.sh <build folder> <work folder> [tries]
# Each try plays data/runs/race_and_time_trial.input (tools/play_run.sh, stepped clock) with a
# fresh user data folder; the game kills itself (the stand-in setting
# ZARNITH_HOST_KILL_AFTER_LINE) a random 0 to 29 frames (up to half a second of game time) after
# the commit of its time trial, the first race the player finishes ("race statistics committed:
# 1 records, 2 leaderboard writes"; the quick race before it is left unfinished and counts no
# race). The kill comes at that frame on every run, however loaded the machine, long before the
# script ends. The next play, 60 frames long, must report "profile <name> save loaded, 1 races
# driven". Three tries unless [tries] says otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1") work=$(realpath -m "$2") tries=${3:-3}
script="$root/data/runs/race_and_time_trial.input"
mkdir -p "$work"

commit="race statistics committed: 1 records, 2 leaderboard writes"
killed=$((128 + 9))

lost=0
for try in $(seq 1 "$tries"); do
    rm -rf "$work/userdata" "$work/runtime"
    frames=$((RANDOM % 30))
    status=0
    ZARNITH_HOST_KILL_AFTER_LINE="$commit" ZARNITH_HOST_KILL_AFTER_PASSES=$frames \
        bash "$root/tools/play_run.sh" "$build" "$work" "$script" >/dev/null 2>&1 || status=$?
    if ! grep -q "$commit" "$work/report.txt"; then
        echo "try $try: the race was never committed" >&2
        exit 1
    fi
    if [ "$status" -ne "$killed" ]; then
        echo "try $try: the game was not killed $frames frames after the commit (exit code $status)" >&2
        exit 1
    fi

    ZARNITH_HOST_QUIT_AFTER_FRAMES=60 bash "$root/tools/play_run.sh" "$build" "$work" "$script" >/dev/null 2>&1 || true
    if grep -q "^profile .* save loaded, 1 races driven$" "$work/report.txt"; then
        echo "try $try: killed $frames frames after the commit; the race was kept"
    else
        echo "try $try: killed $frames frames after the commit; the race was LOST: $(grep '^profile' "$work/report.txt" | head -n1)"
        lost=$((lost + 1))
    fi
done
echo "$tries tries, $lost lost"
[ "$lost" -eq 0 ]
