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
# Then a second round in which the host drops the second joiner in mid-race: that joiner must
# learn it was dropped (its session closes), and the host and the first joiner must print the
# same table of the two results that remain.
#
# With lost-host, only a round whose host ends without a word once the race has started: each
# joiner loses its session in mid-race and must fail saying so, without a sanitizer's report.
#
#     lan_session_race.sh PROGRAM [lost-host]
set -uo pipefail
program=$1
port=$((20000 + ($$ * 13) % 20000))
export ZARNITH_HOST_NET_LAN=127.0.0.1,127.0.0.2,127.0.0.3
# The network's time-outs three times as long as the game's (tools/process_test.h): a starved
# machine may hold a process back for seconds, which must not count as a peer gone.
export ZARNITH_HOST_NET_CLOCK_DIVISOR=${ZARNITH_HOST_NET_CLOCK_DIVISOR:-3}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"' EXIT

run() {   # index output role...
  local index=$1 output=$2
  shift 2
  mkdir -p "$work/data$index" "$work/runtime$index"
  ZARNITH_HOST_NET_ADDRESSES=127.0.0.$((index + 1)) XDG_DATA_HOME="$work/data$index" \
    XDG_RUNTIME_DIR="$work/runtime$index" timeout 600 "$program" "$@" > "$output" 2> >(tee "$output.log" >&2)
}

# One race: the three processes, the joiners once the host hosts; the host's and the first
# joiner's results tables (and the second's, unless it is dropped) must be identical, with
# `rows` rows.
race() {   # rows [dropped]
  local rows=$1 dropped=${2:-} status=0 pid joiner
  rm -f "$work"/{host,first,second}{,.log}
  run 0 "$work/host" host "$port" $dropped &
  local host=$!
  until grep -q "hosting" "$work/host.log" 2>/dev/null || ! kill -0 $host 2>/dev/null; do
    sleep 0.1
  done
  run 1 "$work/first" join "$port" first $dropped &
  local first=$!
  run 2 "$work/second" join "$port" second $dropped &
  local second=$!
  for pid in $host $first $second; do
    wait "$pid" || status=1
  done
  cat "$work/host"
  for joiner in first second; do
    [ "$joiner" = "$dropped" ] && continue
    if ! diff "$work/host" "$work/$joiner" > /dev/null; then
      echo "the $joiner joiner's results differ from the host's:" >&2
      diff "$work/host" "$work/$joiner" >&2
      status=1
    fi
  done
  [ "$(wc -l < "$work/host")" -eq "$rows" ] || status=1
  return $status
}

# The host vanishes in mid-race: both joiners fail, each saying that its session was lost.
lost_host() {
  local status=0 joiner pid
  run 0 "$work/host" vanishing-host "$port" &
  local host=$!
  until grep -q "hosting" "$work/host.log" 2>/dev/null || ! kill -0 $host 2>/dev/null; do
    sleep 0.1
  done
  run 1 "$work/first" join "$port" first &
  local first=$!
  run 2 "$work/second" join "$port" second &
  local second=$!
  wait $host || status=1
  for joiner in first second; do
    pid=${!joiner}
    if wait "$pid"; then
      echo "the $joiner joiner passed without its host" >&2
      status=1
    fi
    grep -q "^$joiner: gave up waiting until every remote car is placed: the session was lost in mid-race$" "$work/$joiner.log" ||
      { echo "the $joiner joiner did not say that its session was lost" >&2; status=1; }
    ! grep -q "runtime error\|Sanitizer" "$work/$joiner.log" || { echo "the $joiner joiner's run broke" >&2; status=1; }
  done
  return $status
}

status=0
if [ "${2:-}" = "lost-host" ]; then
  lost_host || status=1
  exit $status
fi
race 3 || status=1
race 2 second || status=1
exit $status
