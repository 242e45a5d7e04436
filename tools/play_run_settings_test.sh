#!/usr/bin/env bash
# play_run.sh refuses an input script's "#setting" line that sets anything but the player's
# identity and online state: the harness's own input script, clock or frame limit, a path the game
# writes to, another variable, or a line without a value. Each refused play ends with exit code 2
# before the game starts, its report.txt naming the line. A line it takes reaches the game with
# its value as written, without the CR of a CRLF line end (a stand-in game prints the value).
#     play_run_settings_test.sh
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
refused=(
  "#setting ZARNITH_HOST_INPUT_SCRIPT=/dev/null"
  "#setting ZARNITH_HOST_STEPPED_CLOCK=0"
  "#setting ZARNITH_HOST_QUIT_AFTER_FRAMES=1"
  "#setting ZARNITH_HOST_FMOD_WAV=$work/mix.wav"
  "#setting ZARNITH_HOST_STEAM_ROOT=$work/steam"
  "#setting XDG_DATA_HOME=$work"
  "#setting ZARNITH_HOST_STEAM_PERSONA_NAME=Ann"
  "#setting ZARNITH_HOST_STEAM_PERSONA"
  $'#setting ZARNITH_HOST_STEAM_PERSONA\r'
)
for line in "${refused[@]}"; do
  printf '0 pad0 A up\n%s\n' "$line" > "$work/script.input"
  rm -rf "$work/play"
  code=0
  # No build folder: a play that got as far as the game would fail otherwise.
  bash "$root/tools/play_run.sh" "$work/no-build" "$work/play" "$work/script.input" 2> /dev/null || code=$?
  report=$(cat "$work/play/report.txt" 2> /dev/null)
  if [ $code -ne 2 ] || [ "$(wc -l <<< "$report")" -ne 1 ] || [[ $report != *"refused \"${line%$'\r'}\""* ]]; then
    echo "play_run_settings_test.sh: \"$line\": exit code $code, report: $report" >&2
    status=1
  fi
done

# A stand-in for the game, which prints the values of the settings a script may give.
mkdir -p "$work/build/app" "$work/exports"
printf '%s\n' '#!/usr/bin/env bash' \
  'printf "[%s] [%s]\n" "${ZARNITH_HOST_STEAM_LOGGED_ON-unset}" "${ZARNITH_HOST_STEAM_PERSONA-unset}" >&2' \
  > "$work/build/app/zarnith"
chmod +x "$work/build/app/zarnith"
accepted=(
  # the script's lines | what the game gets
  $'#setting ZARNITH_HOST_STEAM_LOGGED_ON=0\n|[0] [unset]'
  $'#setting ZARNITH_HOST_STEAM_LOGGED_ON=0\r\n|[0] [unset]'
  $'#setting ZARNITH_HOST_STEAM_PERSONA=Ann Lee\r\n#setting ZARNITH_HOST_STEAM_LOGGED_ON=1\r\n|[1] [Ann Lee]'
)
for case in "${accepted[@]}"; do
  lines=${case%|*} expected=${case##*|}
  printf '0 pad0 A up\r\n%s' "$lines" > "$work/script.input"
  rm -rf "$work/play"
  code=0
  ZARNITH_RUN_EXPORTS="$work/exports" bash "$root/tools/play_run.sh" "$work/build" "$work/play" "$work/script.input" \
    2> /dev/null || code=$?
  report=$(cat "$work/play/report.txt" 2> /dev/null)
  if [ $code -ne 0 ] || [ "$report" != "$expected" ]; then
    echo "play_run_settings_test.sh: $(printf '%q' "$lines"): exit code $code, report: $(printf '%q' "$report")" >&2
    status=1
  fi
done
exit $status
