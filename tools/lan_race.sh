#!/usr/bin/env bash
# A LAN race between three processes of the game itself, headless, each with its own loopback
# address (the sockets stand-in's simulated LAN), runtime folder and data folder, all on the
# network API's DefaultPort. The host plays data/runs/lan_host.input: through the menus' online
# pages it hosts a one-race, two-lap playlist on the sample track and waits in the lobby. Once
# its run report shows the lobby, the two joiners start on data/runs/lan_join.input: they find
# the race by browsing the LAN, join it and go ready in the lobby; the host goes ready and starts
# the race. The race AI drives every machine's own car (the local setting
# RaceAiDrivesLocalPlayers, set in a stub content of this run's own), the remote cars follow
# their car samples, and each machine's run report ends the race with its results table, built
# from the laps and the RaceOver messages the session brought ("race result" lines, one per car).
# Each process plays under a profile name of its own (the Steam stand-in's persona: "Host",
# "Joiner1", "Joiner2"), which names its player in every table. The three tables must be
# identical, and every car must have finished.
#
# The input scripts run on the real-time host clock, not the stepped one: under the stepped clock
# each process's time, the network's time-outs with it, runs at the pace of its own frames, so
# three processes' clocks drift apart without bound. Every process is bounded by `timeout`; the
# whole run takes about five minutes. It uses the release build and the exports/ of
# tools/run.sh, run first. With LAN_RACE_LOGS naming a folder, the three run reports are kept
# there as log0 (the host), log1 and log2.
#
#     tools/lan_race.sh
set -uo pipefail
cd "$(dirname "$0")/.."
program=$PWD/build/release/app/zarnith
[ -x "$program" ] && [ -f exports/stub.exp ] || { echo "lan_race.sh: run tools/run.sh first" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait; [ -n "${LAN_RACE_LOGS:-}" ] && mkdir -p "$LAN_RACE_LOGS" && cp "$work"/log? "$LAN_RACE_LOGS"/; rm -rf "$work"' EXIT

# The game reads exports/ below its working folder: this run's has every export of the sample
# data but a stub content whose local settings let the race AI drive the players' cars.
mkdir -p "$work/game/exports"
for file in "$PWD"/exports/*; do ln -s "$file" "$work/game/exports/"; done
rm "$work/game/exports/stub.exp"
sed 's/^\[cPRLocalSettings\]$/&\nRaceAiDrivesLocalPlayers = 1/' data/stub_content.txt > "$work/stub_content.txt"
build/release/tools/make_stub_content "$work/stub_content.txt" "$work/game/exports/stub.exp" || exit 1

export ZARNITH_HOST_NET_LAN=127.0.0.1,127.0.0.2,127.0.0.3
unset ZARNITH_HOST_STEPPED_CLOCK ZARNITH_HOST_QUIT_AFTER_FRAMES

names=(Host Joiner1 Joiner2)
run() {   # index input
  local index=$1
  mkdir -p "$work/data$index" "$work/runtime$index"
  cd "$work/game"
  ZARNITH_HOST_NET_ADDRESSES=127.0.0.$((index + 1)) XDG_DATA_HOME="$work/data$index" \
    XDG_RUNTIME_DIR="$work/runtime$index" ZARNITH_HOST_INPUT_SCRIPT="$OLDPWD/data/runs/$2" \
    ZARNITH_HOST_STEAM_PERSONA=${names[$index]} exec timeout 420 "$program" 2> "$work/log$index" > /dev/null
}

# Waits until the run report of process `index` holds `count` lines with `marker`; false after
# `seconds`.
await() {   # index marker count seconds
  local tries=$(($4 * 10))
  until [ "$(grep -c "$2" "$work/log$1" 2>/dev/null)" -ge "$3" ] 2>/dev/null; do
    [ $tries -eq 0 ] && { echo "lan_race.sh: process $1 never reached \"$2\" ($3)" >&2; return 1; }
    sleep 0.1
    tries=$((tries - 1))
  done
}

run 0 lan_host.input &
host=$!
await 0 "state change LobbyState" 1 150 || exit 1
run 1 lan_join.input &
first=$!
run 2 lan_join.input &
second=$!

# Each machine lists the three cars' results; then the processes are ended.
status=0
for index in 0 1 2; do
  await $index "race result:" 3 400 || status=1
done
kill $host $first $second 2>/dev/null
wait
for index in 0 1 2; do
  grep "race result:" "$work/log$index" > "$work/results$index"
done
echo "results:"
cat "$work/results0"
for index in 1 2; do
  if ! diff "$work/results0" "$work/results$index" > /dev/null; then
    echo "lan_race.sh: joiner $index's results differ from the host's:" >&2
    diff "$work/results0" "$work/results$index" >&2
    status=1
  fi
done
[ "$(wc -l < "$work/results0")" -eq 3 ] || status=1
if grep -v " finished$" "$work/results0" > /dev/null; then
  echo "lan_race.sh: a car did not finish" >&2
  status=1
fi
exit $status
