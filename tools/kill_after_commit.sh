#!/usr/bin/env bash
# Kills the game (SIGKILL) in the frames after a race's statistics are committed, then starts it
# again and checks that nothing of that race is lost: the save it loads holds the race, and both
# leaderboards the race writes hold the player's entry.
#   tools/kill_after_commit.sh <build folder> <work folder> [frames] [board entries]
# [frames] is a number of tries, each killing a random 0 to 29 frames (up to half a second of
# game time) after the commit (3 unless given), or a range "<first>-<last>", one try per frame.
# With [board entries], the time-trial and driver-score boards start with that many entries of
# other players, so that their files take long to write.
# Each try plays data/runs/race_and_time_trial.input (tools/play_run.sh, stepped clock) with a
# fresh user data folder; the game kills itself (the stand-in setting
# ZARNITH_HOST_KILL_AFTER_LINE) that many frames after the commit of its time trial, the first
# race the player finishes ("race statistics committed: 1 records, 2 leaderboard writes"; the
# quick race before it is left unfinished and counts no race). The kill comes at that frame on
# every run, however loaded the machine, long before the script ends. The next play goes through
# the start page to the menus, awaits the upload of the writes its save kept, and quits; it must
# report "profile <name> save loaded, 1 races driven", and both boards must then hold one entry
# more than they started with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1") work=$(realpath -m "$2") frames=${3:-3} others=${4:-0}
script="$root/data/runs/race_and_time_trial.input"
mkdir -p "$work"
restart="$work/restart.input"
cat > "$restart" <<'INPUT'
0 pad0 A up
12 pad0 START down
12.2 pad0 START up
21 pad0 A down
21.2 pad0 A up
0 await page MAIN_MENU_PAGE shown
0 await leaderboard write uploaded
2 pad0 DPAD_DOWN down
2.2 pad0 DPAD_DOWN up
3 pad0 A down
3.2 pad0 A up
4 pad0 A down
4.2 pad0 A up
INPUT

commit="race statistics committed: 1 records, 2 leaderboard writes"
killed=$((128 + 9))
boards="$work/userdata/zarnith_steam/leaderboards"

if [[ "$frames" == *-* ]]; then
    kills=($(seq "${frames%-*}" "${frames#*-}"))
else
    kills=()
    for _ in $(seq 1 "$frames"); do kills+=($((RANDOM % 30))); done
fi

# The board file <name> with <sort> (1 lowest first, 2 highest first) and the other players'
# entries, in the seed folder.
seed_board() {   # name sort
    awk -v n="$others" -v sort="$2" 'BEGIN { print "zarnith-board " sort; for (i = 0; i < n; ++i) print 1000 + i, 60000 + (i * 7919) % 300000, 0 }' \
        > "$work/seed/$1"
}
rm -rf "$work/seed"
mkdir -p "$work/seed"
if [ "$others" -gt 0 ]; then
    seed_board lb_tt_tr01_md1_cl1 1
    seed_board lb_driverscore 2
fi

entries() {   # board
    if [ -f "$boards/$1" ]; then tail -n +2 "$boards/$1" | wc -l; else echo 0; fi
}

lost=0
try=0
for frame in "${kills[@]}"; do
    try=$((try + 1))
    rm -rf "$work/userdata" "$work/runtime"
    mkdir -p "$boards"
    cp -r "$work/seed/." "$boards/"
    status=0
    ZARNITH_HOST_KILL_AFTER_LINE="$commit" ZARNITH_HOST_KILL_AFTER_PASSES=$frame \
        bash "$root/tools/play_run.sh" "$build" "$work" "$script" >/dev/null 2>&1 || status=$?
    if ! grep -q "$commit" "$work/report.txt"; then
        echo "try $try: the race was never committed" >&2
        exit 1
    fi
    if [ "$status" -ne "$killed" ]; then
        echo "try $try: the game was not killed $frame frames after the commit (exit code $status)" >&2
        exit 1
    fi

    ZARNITH_HOST_QUIT_AFTER_FRAMES=3600 bash "$root/tools/play_run.sh" "$build" "$work" "$restart" >/dev/null 2>&1 || true
    missing=""
    grep -q "^profile .* save loaded, 1 races driven$" "$work/report.txt" ||
        missing+=" the race in the save ($(grep '^profile' "$work/report.txt" | head -n1));"
    for board in lb_tt_tr01_md1_cl1 lb_driverscore; do
        [ "$(entries $board)" -eq $((others + 1)) ] || missing+=" the entry on $board ($(entries $board) entries);"
    done
    if [ -z "$missing" ]; then
        echo "try $try: killed $frame frames after the commit; nothing was lost"
    else
        echo "try $try: killed $frame frames after the commit; LOST:$missing"
        lost=$((lost + 1))
    fi
done
echo "${#kills[@]} tries, $lost lost"
[ "$lost" -eq 0 ]
