#!/usr/bin/env bash
# The session side of a LAN race between three processes, each with its own loopback address
# (the sockets stand-in's simulated LAN) and runtime and data folders, all on one DefaultPort.
# The host hosts a one-race, two-lap playlist through the game session manager; the joiners find
# it by browsing and join; all go ready in the lobby and the host starts; each sends car samples
# until it holds every other car's, and routes its result as RaceOver. Each process prints the
# results table the RaceOver messages gave it; the three must be identical. The joiners start
# only once the host hosts. Each process bounds its own waits by its turns (tools/process_test.h);
# `timeout` only ends one that hangs.
#
#     lan_session_race.sh PROGRAM
set -uo pipefail
program=$1
port=$((20000 + ($$ * 13) % 20000))
export ZARNITH_HOST_NET_LAN=127.0.0.1,127.0.0.2,127.0.0.3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"' EXIT

run() {   # index output role...
  local index=$1 output=$2
  shift 2
  mkdir -p "$work/data$index" "$work/runtime$index"
  ZARNITH_HOST_NET_ADDRESSES=127.0.0.$((index + 1)) XDG_DATA_HOME="$work/data$index" \
    XDG_RUNTIME_DIR="$work/runtime$index" timeout 600 "$program" "$@" > "$output" 2> >(tee "$output.log" >&2)
}

run 0 "$work/host" host "$port" &
host=$!
until grep -q "hosting" "$work/host.log" 2>/dev/null || ! kill -0 $host 2>/dev/null; do
  sleep 0.1
done
run 1 "$work/first" join "$port" first &
first=$!
run 2 "$work/second" join "$port" second &
second=$!

status=0
for pid in $host $first $second; do
  wait "$pid" || status=1
done
cat "$work/host"
for joiner in first second; do
  if ! diff "$work/host" "$work/$joiner" > /dev/null; then
    echo "the $joiner joiner's results differ from the host's:" >&2
    diff "$work/host" "$work/$joiner" >&2
    status=1
  fi
done
[ "$(wc -l < "$work/host")" -eq 3 ] || status=1
exit $status
