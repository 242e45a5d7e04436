#!/usr/bin/env bash
# The two-process LAN session: a host and two clients, each a process of its own with its own
# loopback address (the sockets stand-in's simulated LAN), all on one DefaultPort. With UDP the
# clients find the host by browsing; with Steam (kind 4) they join its Steam ID over the Steam
# stand-in's packets between processes. Each process bounds its own waits by its turns
# (tools/process_test.h); `timeout` only ends one that hangs.
#
#     net_lan_session.sh PROGRAM KIND
set -uo pipefail
program=$1
kind=$2
port=$((20000 + ($$ * 13 + kind) % 20000))
export ZARNITH_HOST_NET_LAN=127.0.0.1,127.0.0.2,127.0.0.3
# The network's time-outs three times as long as the game's (tools/process_test.h): a starved
# machine may hold a process back for seconds, which must not count as a peer gone.
export ZARNITH_HOST_NET_CLOCK_DIVISOR=${ZARNITH_HOST_NET_CLOCK_DIVISOR:-3}
host_id=76561197960265801
first_id=76561197960265802
second_id=76561197960265803
p2p=$((port + 2))

log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() {   # address steam-id peers role...
  local address=$1 id=$2 peers=$3
  shift 3
  ZARNITH_HOST_NET_ADDRESSES=$address ZARNITH_HOST_STEAM_USER_ID=$id ZARNITH_HOST_STEAM_P2P_PORT=$p2p \
    ZARNITH_HOST_STEAM_PEERS=$peers timeout 600 "$program" "$@"
}

# The clients start once the host listens: a Steam client connects at once, and a host still
# starting on a loaded machine would let its handshake time out.
run 127.0.0.1 $host_id "$first_id@127.0.0.2:$p2p,$second_id@127.0.0.3:$p2p" host "$kind" "$port" 2> >(tee "$log" >&2) &
host=$!
until grep -q "hosting" "$log" || ! kill -0 $host 2>/dev/null; do
  sleep 0.1
done
run 127.0.0.2 $first_id "$host_id@127.0.0.1:$p2p" join "$kind" "$port" $host_id &
first=$!
sleep 0.3
run 127.0.0.3 $second_id "$host_id@127.0.0.1:$p2p" join "$kind" "$port" $host_id &
second=$!

status=0
for pid in $host $first $second; do
  wait "$pid" || status=1
done
exit $status
