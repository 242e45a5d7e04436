# Sourced by tools/lan_race.sh and tools/lobby_race.sh: three or more processes of the game
# itself, headless, race one another from the menus, each with its own loopback address,
# runtime folder, data folder, profile name and input script; the race AI drives every machine's
# own car (the local setting RaceAiDrivesLocalPlayers, set in a stub content of this run's own).
# The input scripts wait for the run report lines they act on (the input script's await), and
# the harness waits for report lines while the process makes progress: it fails an await when the
# process has ended or its run report has gained no line for a given time, however long a loaded
# machine makes the whole wait. Uses the release build and
# the exports/ of tools/run.sh, run first. With RACE_LOGS naming a folder, the run reports are
# kept there as log0 (the host), log1, ..., with the core file of any process that crashed and
# the threads' stacks of any that never reached a line awaited (stack<index>, through gdb).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
program=$PWD/build/release/app/zarnith
[ -x "$program" ] && [ -f exports/stub.exp ] || { echo "$(basename "$0"): run tools/run.sh first" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait; [ -n "${RACE_LOGS:-}" ] && mkdir -p "$RACE_LOGS" && cp "$work"/log[0-9]* "$RACE_LOGS"/ && cp "$work"/stack[0-9]* "$work"/game/core* "$RACE_LOGS"/ 2>/dev/null; rm -rf "$work"' EXIT
ulimit -c unlimited 2>/dev/null

# The game reads exports/ below its working folder: this run's has every export of the sample
# data but a stub content whose local settings let the race AI drive the players' cars, and any
# further local settings lines that RACE_LOCAL_SETTINGS holds.
mkdir -p "$work/game/exports"
for file in "$PWD"/exports/*; do ln -s "$file" "$work/game/exports/"; done
rm "$work/game/exports/stub.exp"
awk -v add="RaceAiDrivesLocalPlayers = 1${RACE_LOCAL_SETTINGS:+
$RACE_LOCAL_SETTINGS}" '{ print } $0 == "[cPRLocalSettings]" { print add }' data/stub_content.txt > "$work/stub_content.txt"
# Bounded, so that a tool that hangs fails the run instead of stalling it; it takes about a
# second, and the bound leaves room for a loaded machine, where its thread start-up can take far
# longer.
timeout -s KILL 300 build/release/tools/make_stub_content "$work/stub_content.txt" "$work/game/exports/stub.exp" ||
  { echo "$(basename "$0"): make_stub_content failed or hung (exit $?)" >&2; exit 1; }

unset ZARNITH_HOST_STEPPED_CLOCK ZARNITH_HOST_QUIT_AFTER_FRAMES
race_names=(Host Joiner1 Joiner2)
# The loopback network of this run, RACE_NET (127.0.0 unless set): process i has RACE_NET.(i%3+1),
# so that runs on different networks do not meet.
race_net=${RACE_NET:-127.0.0}

# Starts process `index` on data/runs/<input> (or the input script at an absolute path) in the
# background as player `index` mod 3 (the host, or a joiner), with the environment's
# ZARNITH_HOST_* settings and any NAME=VALUE given after the input, and the game's command-line
# arguments given after a "--". Its run report is log<index>; race_pids[index] is the process to
# signal. The harness ends its processes when it exits; `timeout` (RACE_PROCESS_SECONDS, an hour
# unless set) only keeps one from outliving a harness that was killed outright, and is no limit of
# a wait: a process started first must not end while the harness still waits on the others.
start_game() {   # index input [NAME=VALUE...] [-- ARGUMENT...]
  local index=$1 input=$2 settings=()
  [[ $input = /* ]] || input=$PWD/data/runs/$input
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  mkdir -p "$work/data$index" "$work/runtime$index"
  (cd "$work/game" && exec env ZARNITH_HOST_NET_ADDRESSES=$race_net.$((index % 3 + 1)) XDG_DATA_HOME="$work/data$index" \
    XDG_RUNTIME_DIR="$work/runtime$index" ZARNITH_HOST_INPUT_SCRIPT="$input" \
    ZARNITH_HOST_STEAM_PERSONA=${race_names[$((index % 3))]} "${settings[@]}" timeout "${RACE_PROCESS_SECONDS:-3600}" \
    "$program" "$@" 2> "$work/log$index" > /dev/null) &
  race_pids[$index]=$!
}

# With RACE_LOGS set, the stacks of every thread of process `index`'s game, as stack<index>.
keep_stacks() {   # index
  local game
  game=$(pgrep -P "${race_pids[$1]}" | head -1)
  [ -n "${RACE_LOGS:-}" ] && [ -n "$game" ] && timeout 60 gdb -batch -p "$game" -ex "thread apply all bt" > "$work/stack$1" 2>&1
}

# Waits until the run report of process `index` holds `count` lines with `marker`; false when the
# process has ended before, when its run report holds a line with `stop` (given: a line after
# which the marker never comes), or when its run report has gained no line for `seconds` of the
# wall clock (the wait starts again at each new line, so a slow machine that keeps the process
# going fails no wait), keeping the process's stacks then.
await_report() {   # index marker count seconds [stop]
  local deadline=$((SECONDS + $4)) lines=0 now
  until [ "$(grep -c -- "$2" "$work/log$1" 2>/dev/null)" -ge "$3" ] 2>/dev/null; do
    if ! kill -0 "${race_pids[$1]}" 2>/dev/null; then
      [ "$(grep -c -- "$2" "$work/log$1" 2>/dev/null)" -ge "$3" ] 2>/dev/null && return 0
      echo "$(basename "$0"): process $1 ended before \"$2\" ($3)" >&2
      return 1
    fi
    if [ -n "${5:-}" ] && grep -q -- "$5" "$work/log$1" 2>/dev/null; then
      [ "$(grep -c -- "$2" "$work/log$1" 2>/dev/null)" -ge "$3" ] 2>/dev/null && return 0
      echo "$(basename "$0"): process $1 printed \"$(grep -m1 -- "$5" "$work/log$1")\" before \"$2\" ($3)" >&2
      return 1
    fi
    now=$(wc -l < "$work/log$1" 2>/dev/null || echo 0)
    [ "$now" -gt "$lines" ] && { lines=$now; deadline=$((SECONDS + $4)); }
    if [ $SECONDS -ge $deadline ]; then
      echo "$(basename "$0"): process $1 never reached \"$2\" ($3): no report line for $4 s" >&2
      keep_stacks "$1"
      return 1
    fi
    sleep 0.2
  done
}

# Waits until process `index` has listed the results table of its race's three cars; false as well
# once it has left its race ("race left:"), after which it lists none.
await_results() {   # index
  await_report "$1" "race result:" 3 600 "^race left:"
}

# Waits until each process given has its results and is back in the menus, then ends every
# process of the round.
await_race_end() {   # index...
  local index
  for index in "$@"; do
    await_results $index || status=1
  done
  for index in "$@"; do
    await_report $index "state change FrontendState" 2 120 || status=1
  done
  kill $(jobs -p) 2>/dev/null
  wait
}

# The results tables of the processes given must be identical, with `cars` rows, every car
# finished but those whose rows match the pattern `unfinished` (none unless the caller sets it);
# prints the first. False otherwise.
check_results() {   # cars index...
  local cars=$1 status=0 first=$2 index
  shift
  for index in "$@"; do
    grep "race result:" "$work/log$index" > "$work/results$index"
  done
  echo "results:"
  cat "$work/results$first"
  for index in "$@"; do
    if ! diff "$work/results$first" "$work/results$index" > /dev/null; then
      echo "$(basename "$0"): process $index's results differ from process $first's:" >&2
      diff "$work/results$first" "$work/results$index" >&2
      status=1
    fi
  done
  [ "$(wc -l < "$work/results$first")" -eq "$cars" ] || { echo "$(basename "$0"): not $cars results" >&2; status=1; }
  if grep -v " finished$" "$work/results$first" | grep -qv -- "${unfinished:-^$}"; then
    echo "$(basename "$0"): a car did not finish" >&2
    status=1
  fi
  return $status
}

# Process `quitter` must have quit its race from the pause menu (its quit question shown), and the
# host, process `host`, must name its player `name` once, as having quit. False otherwise.
check_quit() {   # host quitter name
  local status=0
  sed -n '/^race pause menu opened$/,$p' "$work/log$2" | grep -q "^page ERROR_POPUP_PAGE shown$" ||
    { echo "$(basename "$0"): process $2 did not quit from its pause menu" >&2; status=1; }
  [ "$(grep -c "^session player $3 " "$work/log$1")" -eq 1 ] && grep -q "^session player $3 left: quit$" "$work/log$1" ||
    { echo "$(basename "$0"): the host did not name $3 once, as having quit" >&2; status=1; }
  return $status
}
