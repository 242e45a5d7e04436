#!/usr/bin/env bash
# Kills the game (SIGKILL) at a random moment after a race's statistics are committed, then
# starts it again and checks that the save it loads holds that race:
#   tools/kill_after_commit.sh <build folder> <work folder> [tries]
# Each try plays data/runs/race_and_time_trial.input (tools/play_run.sh, stepped clock) with a
# fresh user data folder, waits for the commit of its time trial, the first race the player
# finishes ("race statistics committed: 1 records, 2 leaderboard writes"; the quick race before it
# is left unfinished and counts no race), waits a random 0 to 0.5 s more and kills the game; the
# next play, 60 frames long, must report "profile <name> save loaded, 1 races driven". Three
# tries unless [tries] says otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1") work=$(realpath -m "$2") tries=${3:-3}
script="$root/data/runs/race_and_time_trial.input"
mkdir -p "$work"

commit="race statistics committed: 1 records, 2 leaderboard writes"

# Plays the script and kills the game a random 0 to 0.5 s after the commit. Returns 2 when the
# game ended on its own first (a loaded machine can let the rest of the script run out while this
# waits), 1 when the game ended without the commit.
play_and_kill() {
    rm -rf "$work/userdata" "$work/runtime" "$work/report.raw" "$work/report.txt"
    setsid bash "$root/tools/play_run.sh" "$build" "$work" "$script" >/dev/null 2>&1 &
    local group=$! waited=0
    until grep -q "$commit" "$work/report.raw" 2>/dev/null; do
        if ! kill -0 "$group" 2>/dev/null || [ "$waited" -ge 6000 ]; then
            kill -9 -- "-$group" 2>/dev/null || true
            wait "$group" 2>/dev/null || true
            grep -q "$commit" "$work/report.txt" 2>/dev/null && return 2
            return 1
        fi
        sleep 0.05
        waited=$((waited + 1))
    done
    delay=$(printf '0.%03d' $((RANDOM % 500)))
    sleep "$delay"
    kill -9 -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
    # The game may have finished during the delay: then nothing was killed.
    [ -e "$work/report.txt" ] && return 2
    return 0
}

lost=0
for try in $(seq 1 "$tries"); do
    for attempt in 1 2 3 4 5; do
        outcome=0
        play_and_kill || outcome=$?
        [ "$outcome" -ne 2 ] && break
        echo "try $try: the game ended before it was killed; playing again"
    done
    case $outcome in
        1) echo "try $try: the race was never committed" >&2; exit 1 ;;
        2) echo "try $try: the game ended before it was killed, five times" >&2; exit 1 ;;
    esac

    ZARNITH_HOST_QUIT_AFTER_FRAMES=60 bash "$root/tools/play_run.sh" "$build" "$work" "$script" >/dev/null 2>&1 || true
    if grep -q "^profile .* save loaded, 1 races driven$" "$work/report.txt"; then
        echo "try $try: killed ${delay} s after the commit; the race was kept"
    else
        echo "try $try: killed ${delay} s after the commit; the race was LOST: $(grep '^profile' "$work/report.txt" | head -n1)"
        lost=$((lost + 1))
    fi
done
echo "$tries tries, $lost lost"
[ "$lost" -eq 0 ]
