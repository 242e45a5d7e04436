#!/usr/bin/env bash
# The Steam lobby session: four processes, each with its own Steam ID, loopback address and data
# folder, sharing the Steam stand-in's folder. A host makes a lobby; two others find it by a
# filtered search and join over Steam packets; the host stops; the member that joined first
# takes over and the other reconnects to it; a fourth joins with "+connect_lobby". The three
# then list the same members. Peer-to-peer sessions must be accepted, so packets flow only between
# members. Each process bounds its own waits by its turns (tools/process_test.h); `timeout`
# only ends one that hangs, and the script waits for a process's marker only while it runs.
#
#     lobby_session.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"' EXIT
p2p=$((20000 + ($$ * 17) % 20000))
ids=(76561197960265901 76561197960265902 76561197960265903 76561197960265904)

run() {   # index role...
  local index=$1
  shift
  local peers="" other
  for other in 0 1 2 3; do
    [ "$other" = "$index" ] || peers+="${ids[$other]}@127.0.0.$((other + 1)):$p2p,"
  done
  mkdir -p "$work/data$index"
  ZARNITH_HOST_NET_ADDRESSES=127.0.0.$((index + 1)) ZARNITH_HOST_STEAM_USER_ID=${ids[$index]} \
    ZARNITH_HOST_STEAM_P2P_PORT=$p2p ZARNITH_HOST_STEAM_PEERS=${peers%,} ZARNITH_HOST_STEAM_ROOT="$work/steam" \
    ZARNITH_HOST_STEAM_P2P_ACCEPT=1 \
    XDG_DATA_HOME="$work/data$index" timeout 600 "$program" "$work" "$@"
}

wait_for() {   # file pid: the file that process pid writes
  while [ ! -e "$1" ] && kill -0 "$2" 2>/dev/null; do
    sleep 0.1
  done
  [ -e "$1" ] || { echo "lobby_session: no $(basename "$1")" >&2; return 1; }
}

run 0 host &
host=$!
wait_for "$work/lobby" $host || exit 1
run 1 join &
first=$!
wait_for "$work/steam/lobbies" $host
sleep 0.5
run 2 join &
second=$!
wait_for "$work/hosted" $host || exit 1
wait_for "$work/${ids[1]}.joined" $first || exit 1
wait_for "$work/${ids[2]}.joined" $second || exit 1
touch "$work/stop_host"
wait "$host" || exit 1
wait_for "$work/${ids[1]}.migrated" $first || exit 1
wait_for "$work/${ids[2]}.migrated" $second || exit 1
run 3 invite "$(cat "$work/lobby")" &
fourth=$!
members=([1]=$first [2]=$second [3]=$fourth)
for index in 1 2 3; do
  wait_for "$work/${ids[$index]}.members" ${members[$index]} || exit 1
done
touch "$work/done"
status=0
for pid in $first $second $fourth; do
  wait "$pid" || status=1
done
for index in 2 3; do
  if ! cmp -s "$work/${ids[1]}.members" "$work/${ids[$index]}.members"; then
    echo "lobby_session: the member lists differ" >&2
    status=1
  fi
done
echo "members:"
cat "$work/${ids[1]}.members"
exit $status
