#!/usr/bin/env bash
# Plays the game headless from an input script, on the stepped clock, and keeps its run report:
# play_run.sh <build folder> <work folder> <input script> [zarnith arguments...]
# The work folder holds exports/ (built from data/ on the first play, or a link to the folder
# that ZARNITH_RUN_EXPORTS names), userdata/ (the user data folder: kept between plays, so a
# second play loads the first one's save), runtime/ (the single-instance lock) and report.txt,
# the run report of the last play with pointer values masked. Exits with zarnith's code. Host
# settings (ZARNITH_HOST_...) set by the caller pass through; the frame limit is 12900 unless set.
# A line "#setting ZARNITH_HOST_<NAME>=<value>" of the input script sets that host setting for its
# play; the input stand-in reads it as a comment. Only the settings that choose who the player is
# and whether he is online may be set so (the Steam persona of a player whose name the game cannot
# show, say): a script sets neither the harness's own input script, clock and frame limit nor the
# paths the game writes to. A "#setting" line of another name, or not of that form, ends the play
# before it starts, with a message and exit code 2. A line's end may be CRLF (a script saved on
# Windows): the CR is no part of the value.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1") work=$2 script=$(realpath "$3")
shift 3
mkdir -p "$work/userdata" "$work/runtime"
work=$(realpath "$work")

# The host settings that a "#setting" line may give: the Steam user's persona name, whether he is
# logged on, and whether Steam starts at all. A refused line is named on standard error and in
# report.txt.
script_settings=(ZARNITH_HOST_STEAM_PERSONA ZARNITH_HOST_STEAM_LOGGED_ON ZARNITH_HOST_STEAM_INIT)
settings=()
while IFS= read -r line; do
    line=${line%$'\r'}
    setting=${line#\#setting }
    allowed=0
    for name in "${script_settings[@]}"; do
        [[ $setting == "$name="* ]] && allowed=1
    done
    if [ $allowed = 0 ]; then
        echo "play_run.sh: $script: refused \"$line\": a #setting line sets one of ${script_settings[*]} (NAME=value)" |
            tee "$work/report.txt" >&2
        exit 2
    fi
    settings+=("$setting")
done < <(grep -E '^#setting([[:space:]]|$)' "$script" || true)

if [ ! -e "$work/exports" ]; then
    if [ -n "${ZARNITH_RUN_EXPORTS:-}" ]; then
        ln -s "$(realpath "$ZARNITH_RUN_EXPORTS")" "$work/exports"
    else
        bash "$root/tools/build_exports.sh" "$build/tools" "$work/exports"
    fi
fi

status=0
(
    cd "$work"
    export XDG_DATA_HOME="$work/userdata" XDG_RUNTIME_DIR="$work/runtime"
    export ZARNITH_HOST_INPUT_SCRIPT="$script" ZARNITH_HOST_STEPPED_CLOCK=1
    export ZARNITH_HOST_QUIT_AFTER_FRAMES="${ZARNITH_HOST_QUIT_AFTER_FRAMES:-12900}"
    exec env ${settings[@]+"${settings[@]}"} "$build/app/zarnith" "$@"
) 2> "$work/report.raw" || status=$?
sed -E 's/0x[0-9a-fA-F]{6,}/0x......../g' "$work/report.raw" > "$work/report.txt"
rm -f "$work/report.raw"
exit "$status"
