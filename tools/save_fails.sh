#!/usr/bin/env bash
# Plays the main job with a user data folder where no save can be written and checks that the
# player, answering each storage error popup, still races, reaches the time trial's summary and
# quits from the menus:
#   tools/save_fails.sh <build folder> <work folder>
# The work folder's userdata/zarnith_steam is a file, so that neither the profile's folder nor
# the leaderboards' can be made: every save fails, as on a full or read-only disk.
# data/runs/save_fails.input answers each popup where it opens (tools/play_run.sh, stepped
# clock). The run must end with code 0 back in the menus after the time trial's summary, its
# report ending with the quit question, which the input answers "Yes".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1") work=$(realpath -m "$2")
rm -rf "$work/userdata" "$work/runtime"
mkdir -p "$work/userdata"
echo "not a folder" > "$work/userdata/zarnith_steam"

status=0
bash "$root/tools/play_run.sh" "$build" "$work" "$root/data/runs/save_fails.input" || status=$?
report="$work/report.txt"
failed=$(grep -c 'save to Zarnith.cfg failed' "$report" || true)
popups=$(grep -c '^page ERROR_POPUP_PAGE shown$' "$report" || true)
problems=()
[ "$status" -eq 0 ] || problems+=("exit code $status")
[ "$failed" -gt 0 ] || problems+=("no save failed")
grep -q '^race hud page TIME_TRIAL_SUMMARY$' "$report" || problems+=("the time trial's summary never showed")
[ "$(sed -n '/^race hud page TIME_TRIAL_SUMMARY$/,$p' "$report" | grep '^state ' | tail -n 1)" = "state change FrontendState" ] &&
    [ "$(tail -n 1 "$report")" = "error popup 14 S_QUIT_SURE answered: button 1 S_YES" ] ||
    problems+=("the run did not end in the menus with the quit question (last: $(tail -n 1 "$report"))")
# Each failed save opens a popup, but for one that fails while its popup still shows; the quit
# question is one more.
[ "$popups" -gt 1 ] || problems+=("$popups popups for $failed failed saves")
if [ ${#problems[@]} -gt 0 ]; then
    printf 'save_fails.sh: %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "save_fails.sh: $failed saves failed, $popups popups answered, the time trial raced and the game quit"
