#!/usr/bin/env bash
# The three-process multiplayer session: a host and two joiners, each a process of its own with
# its own loopback address (the sockets stand-in's simulated LAN), all on one DefaultPort. With
# UDP the joiners find the host by browsing; with Steam (kind 4) they connect to its Steam ID
# over the Steam stand-in's packets between processes. Each process prints its view of the
# session once the sync point is signalled; the three views must agree. The joiners start once
# the host listens. Each process bounds its own waits by its turns (tools/process_test.h);
# `timeout` only ends one that hangs.
#
#     session_lan.sh PROGRAM KIND
set -uo pipefail
program=$1
kind=$2
port=$((20000 + ($$ * 17 + kind) % 20000))
export ZARNITH_HOST_NET_LAN=127.0.0.1,127.0.0.2,127.0.0.3
# The network's time-outs three times as long as the game's (tools/process_test.h): a starved
# machine may hold a process back for seconds, which must not count as a peer gone.
export ZARNITH_HOST_NET_CLOCK_DIVISOR=${ZARNITH_HOST_NET_CLOCK_DIVISOR:-3}
host_id=76561197960265901
first_id=76561197960265902
second_id=76561197960265903
p2p=$((port + 2))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {   # address steam-id peers output role...
  local address=$1 id=$2 peers=$3 output=$4
  shift 4
  ZARNITH_HOST_NET_ADDRESSES=$address ZARNITH_HOST_STEAM_USER_ID=$id ZARNITH_HOST_STEAM_P2P_PORT=$p2p \
    ZARNITH_HOST_STEAM_PEERS=$peers timeout 600 "$program" "$@" > "$output" 2> >(tee "$output.log" >&2)
}

# The joiners start once the host listens: a Steam joiner connects at once, and a host still
# starting on a loaded machine would let its handshake time out.
run 127.0.0.1 $host_id "$first_id@127.0.0.2:$p2p,$second_id@127.0.0.3:$p2p" "$out/host" host "$kind" "$port" &
host=$!
until grep -q "hosting" "$out/host.log" 2>/dev/null || ! kill -0 $host 2>/dev/null; do
  sleep 0.1
done
run 127.0.0.2 $first_id "$host_id@127.0.0.1:$p2p" "$out/first" join "$kind" "$port" first $host_id &
first=$!
sleep 0.3
run 127.0.0.3 $second_id "$host_id@127.0.0.1:$p2p" "$out/second" join "$kind" "$port" second $host_id &
second=$!

status=0
for pid in $host $first $second; do
  wait "$pid" || status=1
done
cat "$out/host"
for joiner in first second; do
  if ! diff "$out/host" "$out/$joiner" > /dev/null; then
    echo "the $joiner joiner's view differs from the host's:" >&2
    diff "$out/host" "$out/$joiner" >&2
    status=1
  fi
done
[ -s "$out/host" ] || status=1
exit $status
