#!/usr/bin/env bash
# Plays many quick races in one process and shows its memory after each, to see that it levels
# off (not played in CI: it takes minutes):
# race_memory.sh <build folder> [races] [work folder]
# From the main menu, each race is started with A, its fly-by skipped, its laurel page and results
# board left with A, back to the main menu; after each "race statistics committed" line of the
# run report, the game's resident memory (VmRSS, and its anonymous part RssAnon) is read from
# /proc. Races default to 25, the work folder to <build folder>/runs/race_memory. Exits 1 when the
# game did not play every race, or when RSS after the last race is more than 5 MiB above RSS
# after race 5 (memory that grows with every race).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$1 races=${2:-25}
work=$(realpath -m "${3:-$1/runs/race_memory}")
compared=5 allowed_kb=$((5 * 1024))
mkdir -p "$work"
rm -f "$work/report.raw" "$work/report.txt"
rm -rf "$work/userdata"

script="$work/races.input"
{
    echo "# $races quick races in a row from the main menu."
    printf '%s\n' '0 pad0 A up' '12 pad0 START down' '12.2 pad0 START up' '21 pad0 A down' '21.2 pad0 A up'
    echo '0 await page MAIN_MENU_PAGE shown'
    for ((i = 0; i < races; ++i)); do
        printf '%s\n' '2 pad0 A down' '2.2 pad0 A up' '0 await race fly-by' '2 pad0 A down' '2.2 pad0 A up' \
            '0 await race hud page END_RACE_LAUREL_PAGE' '3 pad0 A down' '3.2 pad0 A up' \
            '0 await race hud page RESULTS_PAGE' '3 pad0 A down' '3.2 pad0 A up' \
            '0 await page MAIN_MENU_PAGE shown'
    done
} > "$script"

# About 6,600 frames a race, and room for the start.
export ZARNITH_HOST_QUIT_AFTER_FRAMES=$((races * 6600 + 6000))
bash "$root/tools/play_run.sh" "$build" "$work" "$script" &
player=$!

# play_run.sh's one child is the game (its subshell execs it), writing report.raw until it ends.
game=""
until [ -n "$game" ] || ! kill -0 "$player" 2>/dev/null; do
    child=$(pgrep -P "$player" || true)
    if [ -n "$child" ] && [ "$(readlink "/proc/$child/exe" 2>/dev/null || true)" = "$(realpath "$build/app/zarnith")" ]; then
        game=$child
    fi
    sleep 0.05
done

rss_kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$game/status" 2>/dev/null; }

declare -a rss
seen=0
while [ -n "$game" ] && kill -0 "$game" 2>/dev/null; do
    committed=$(grep -c 'race statistics committed' "$work/report.raw" 2>/dev/null || true)
    if [ "${committed:-0}" -gt "$seen" ]; then
        seen=$committed
        total=$(rss_kb VmRSS) anon=$(rss_kb RssAnon)
        [ -n "$total" ] || break
        rss[$seen]=$total
        printf 'race %2d: RSS %6.1f MiB, anonymous %6.1f MiB\n' "$seen" "$(echo "$total / 1024" | bc -l)" \
            "$(echo "$anon / 1024" | bc -l)"
    fi
    sleep 0.05
done
status=0
wait "$player" || status=$?
echo "race_memory.sh: $seen of $races races played, game exit $status; report in $work/report.txt"

if [ "$seen" -lt "$races" ] || [ "$races" -le "$compared" ]; then
    [ "$seen" -ge "$races" ] || exit 1
    exit 0
fi
growth=$((rss[races] - rss[compared]))
printf 'race_memory.sh: RSS after race %d less RSS after race %d: %.1f MiB (%.2f MiB a race)\n' "$races" "$compared" \
    "$(echo "$growth / 1024" | bc -l)" "$(echo "$growth / 1024 / ($races - $compared)" | bc -l)"
[ "$growth" -le "$allowed_kb" ]
