#!/usr/bin/env bash
# A LAN race between three processes of the game itself (tools/race_processes.sh), all on the
# network API's DefaultPort, with the local setting OnlinePlayOverLan, so that the menus' online
# pages play over the LAN. The host plays data/runs/lan_host.input: through the menus' online pages it
# hosts a one-race, two-lap playlist on the sample track and waits in the lobby. Once its run
# report shows the lobby, the two joiners start on data/runs/lan_join.input: they find the race
# by browsing the LAN, join it and go ready in the lobby; once both are ready the host goes ready
# and starts the race. The remote cars follow their car samples. Each process plays under a
# profile name of its own (the Steam stand-in's persona: "Host", "Joiner1", "Joiner2"), which
# names its player in every table.
#
# The machines end their races at their own times, and each joiner's race goes its own way
# (its input script's race steps follow lan_join.input). The second joiner pauses its race as it
# starts and resumes it once the host's car has finished (data/runs/lan_join_no_finish.input):
# its race ends 30 s later, the wait after the first finish, with its car still running, so it
# routes a RaceOver to the host, which passes it on. The first joiner pauses after its first lap
# and resumes once that RaceOver has come (data/runs/lan_join_finish_late.input): its car
# finishes after the host's race ended. Each machine's run report ends the race with its results
# table, built from the laps and the RaceOver messages the session brought ("race result" lines,
# one per car). The three tables must be identical: the host's and the first joiner's cars
# finished, the second joiner's still running; the host's run report must show the RaceOver
# ("race over: Joiner2 ...") and the first joiner's finishing lap after its race's end.
#
# The games run on the real-time host clock, not the stepped one: under the stepped clock each
# process's time, the network's time-outs with it, runs at the pace of its own frames, so three
# processes' clocks drift apart without bound. Every process is bounded by `timeout`. With
# RACE_LOGS naming a folder, the run reports are kept there.
#
# With --forge, once the host's run report shows the race's first lap, forged datagrams come in
# mid-race (tools/forge_datagram, through a raw socket: root only), each with a right checksum.
# First session messages on the unreliable game channel (2), which has no sequence, without
# reading anything off the wire, for the client ids 1 to 3 and the endpoint ids 2 to 9: from the
# first joiner's address to the host, its player's leaving (vell::PeerLeave), a lap of two laps
# in 10 s (LapInfo) and its car as running at lap 0 (RaceOver); from the host's address to the
# second joiner, the host's word that a car is eliminated (EliminateCar) and a player's leaving.
# Then a Ping on channel 200, which no connection has, from the first joiner's address to the
# host and from the host's address to the second joiner; then, on channel 0 with the sequence
# number that the genuine sender's next packet there will carry (the forging tool reads it off
# the wire from the joiners' start, its own forged packets among them), from the first joiner's
# address to the host and from the host's address to the second joiner in turn: a bare Ping,
# without its time, to the host, and a PingTimes without its count to the second joiner; a
# well-formed Ping of an old time, which the victim answers with a genuine Pong that the other
# side never asked for; and two Pings cut short on one sequence, so that the genuine packet
# comes third on it. A forging step that cannot read the wire (the tool's watch has ended, has
# seen nothing of channel 0, or never sees the packet just forged while the race goes on) ends
# the script at once with status 1, saying so. Nobody may leave the race for the forged
# datagrams ("race left" in no run report, no player leaving the host's session, no RaceOver of
# the first joiner), and the genuine packets whose sequence they took must still arrive: every
# machine must still finish with the same results table; the host's and the second joiner's
# run reports must count at least four malformed packets dropped, and the host's and the first
# joiner's a stray Pong; the host's must count at least 17 session messages on the wrong channel
# (the 8 leavings and 8 results in the first joiner's own client id, and its lap), the second
# joiner's 16. A run report shows the drops at most once every ten seconds, so the processes run
# on after their tables until the counts show, for 30 seconds at most.
#
# Then a second round, a time trial: three new processes, the host on
# data/runs/lan_time_trial_host.input, which makes its one race a time trial of one lap on the
# playlist's grid, the joiners on data/runs/lan_join.input and then
# data/runs/lan_join_to_menus.input. Every machine shows the time trial's HUD, ends its race on
# the laurel page, goes on to the time trial's board and back to the menus, and lists the same
# results table, every car finished; the host goes on from its laurel page only once both joiners
# have left its session, so that it closes the session last. Its run reports are log3 to log5.
#
# Then a joiner that tries to restart and one that quits: three new processes (log6 to log8) race
# the time trial again, the first joiner on data/runs/lan_join_restart.input, which pauses its
# race as it starts and presses what restarts a race on one machine. An online race's pause menu
# offers no restart, which nobody else would follow: the second button asks whether to quit, the
# joiner declines, goes back to its race and finishes it. It never enters its race again nor
# leaves it. The second joiner (data/runs/lan_join_quit.input) pauses its race as it starts too,
# and quits it: the second button, and "Yes" to the question, take it out of its session and back
# to the menus. The host names its player once ("session player Joiner2 left: quit"), and the host
# and the first joiner list the same results table, the quitter's car as having left (CNF).
#
# Then a joiner dropped while paused: three new processes (log9 to log11) race the time trial
# again, the first joiner on data/runs/lan_join_paused_dropped.input, which pauses its race as it
# starts. The harness then stops that joiner's process (SIGSTOP) until the host has dropped it for
# its silence, and lets it go on: the host's run report names the player once, with the reason
# ("session player Joiner1 left: ping time-out"); the joiner goes from the pause menu, which it
# never closed, straight to the menus, which show the network-lost popup; and the host and the
# second joiner list the same results table, the first joiner's car as having left (CNF). That
# race ended by the lost session: the joiner posts nothing to the boards, and lists every car that
# finished in the host's table as finished.
#
# Last, long names: three new processes (log12 to log14) race the two-lap race of the first round,
# every car finishing, under profile names of 492 characters each, so that the session's messages
# that carry the players' names no longer fit a datagram and go as fragments. The second joiner
# starts once the host has the first one's player ready, so that the host's PeerJoinRemote to it
# carries two of those names, which takes three fragments: a head, a middle one and a tail. Every
# machine must list the same results table under those names, the run reports must count
# fragmented packets, and the host's its middle fragments ("network fragmented 3 packets, 1 middle
# fragment").
#
# Every wait for a results table stops, failing, at the process's "race left:" line: a machine
# that left its race lists no table.
#
#     tools/lan_race.sh [--forge]
forge=0
[ "${1:-}" = "--forge" ] && forge=1
RACE_LOCAL_SETTINGS="OnlinePlayOverLan = 1"
source "$(dirname "$0")/race_processes.sh"

export ZARNITH_HOST_NET_LAN=$race_net.1,$race_net.2,$race_net.3
if [ $forge = 1 ]; then
  cmake --build build/release --target forge_datagram > /dev/null || exit 1
  forger=build/release/tools/forge_datagram
  port=$(awk -F' *= *' '$1 == "DefaultPort" { print $2 }' data/stub_content.txt)
fi

start_game 0 lan_host.input
await_report 0 "state change LobbyState" 1 300 || exit 1
cat data/runs/lan_join.input data/runs/lan_join_finish_late.input > "$work/join1.input"
cat data/runs/lan_join.input data/runs/lan_join_no_finish.input > "$work/join2.input"
if [ $forge = 1 ]; then
  declare -A watch_pid
  declare -A watched=([next_to_host]="the first joiner to the host" [next_to_joiner2]="the host to the second joiner")
  "$forger" --watch $race_net.2:$port $race_net.1:$port 0 "$work/next_to_host" &
  watch_pid[next_to_host]=$!
  "$forger" --watch $race_net.1:$port $race_net.3:$port 0 "$work/next_to_joiner2" &
  watch_pid[next_to_joiner2]=$!
fi
start_game 1 "$work/join1.input"
start_game 2 "$work/join2.input"

status=0
if [ $forge = 1 ]; then
  await_report 0 "race lap:" 1 600 || status=1
  # A forging step that cannot forge or cannot read the wire ends the run at once, saying why.
  forge_failed() {   # why
    echo "$(basename "$0"): forging stopped: $1" >&2
    exit 1
  }
  # The watch of `file` still reads the wire and has seen the sender's channel 0.
  reading() {   # file
    kill -0 "${watch_pid[$1]}" 2>/dev/null ||
      forge_failed "the forging tool's watch from ${watched[$1]} has ended: it cannot read the wire"
    [ -s "$work/$1" ] || forge_failed "the forging tool saw no packet of channel 0 from ${watched[$1]} on the wire"
  }
  # Forges on channel 0 with the genuine sender's next sequence, read off the wire, then awaits
  # the watch's sight of the forged packet, so that the next forging takes the sequence after
  # it. The wait lasts while the race goes on (a line in the host's run report at least every
  # 60 s), however slowly a loaded machine runs the watch.
  forge_next() {   # file from to type [payload...]
    local file=$1 from=$2 to=$3 type=$4 sequence deadline lines=0 now
    shift 4
    reading "$file"
    sequence=$(cat "$work/$file")
    "$forger" $from $to $type 0 $sequence "$@" ||
      forge_failed "a packet on channel 0 from ${watched[$file]} was not sent"
    deadline=$((SECONDS + 60))
    until [ "$(cat "$work/$file")" != "$sequence" ]; do
      reading "$file"
      now=$(wc -l < "$work/log0")
      [ "$now" -gt "$lines" ] && { lines=$now; deadline=$((SECONDS + 60)); }
      [ $SECONDS -lt $deadline ] ||
        forge_failed "the forging tool's watch never saw its packet on channel 0 from ${watched[$file]} on the wire"
      sleep 0.1
    done
  }
  # Session messages on the unreliable game channel (2), which has no sequence, in a joiner's
  # name to the host and in the host's name to the second joiner. The client and endpoint ids are
  # not read off the wire: each case goes for the client ids 1 to 3 (in a joiner's name) and the
  # endpoint ids 2 to 9, one datagram each. A Data packet to the host's server starts with its
  # target (0, the host's own client); one from the server to a client has none.
  le16() { printf '%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
  le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
  # The session's type id of a message type: its name hashed (h = byte + 65599 h, modulo 2^32).
  type_id() {   # name
    local name=$1 h=0 i c
    for ((i = 0; i < ${#name}; i++)); do
      printf -v c %d "'${name:i:1}"
      h=$(((c + h * 65599) & 0xFFFFFFFF))
    done
    le32 $h
  }
  # The net message that carries a session envelope (hex): kind 3 (cSessionNetMessage among the
  # net message classes by name), flags 0x0a, then Sender, Kind (15, the reliable connection's, as
  # the forger claims), Length, the word count and the words, each a 32-bit value written
  # big-endian, the envelope's bytes packed four to a word little-endian.
  session_message() {   # sender envelope
    local envelope=$2 words="" i
    while [ $((${#envelope} % 8)) -ne 0 ]; do envelope+=00; done
    for ((i = 0; i < ${#envelope}; i += 8)); do
      words+=${envelope:i+6:2}${envelope:i+4:2}${envelope:i+2:2}${envelope:i:2}
    done
    printf '030a%08x%08x%08x%08x%s' "$1" 15 $((${#2} / 2)) $((${#envelope} / 8)) "$words"
  }
  # Forges, on channel 2, the envelope that `body` (a function of the endpoint id) gives for each
  # endpoint id 2 to 9, addressed to `addressee` (the endpoint id itself when "-").
  forge_unreliable() {   # from to target sender addressee type body
    local from=$1 to=$2 target=$3 sender=$4 addressee=$5 type=$6 body=$7 id payloads=()
    for id in $(seq 2 9); do
      [ "$5" = "-" ] && addressee=$id
      payloads+=("$target$(session_message $sender "$(le16 $addressee)$(type_id $type)$($body $id)")")
    done
    "$forger" $from $to 22 2 0 "${payloads[@]}" ||
      forge_failed "the session messages ($type) on channel 2 were not sent"
  }
  peer_leave() { le16 $1; }
  two_laps_in_10_s() { printf %s 0000a040 00002041 02000000; }   # best lap 5 s, race time 10 s, 2 laps
  # One record: best lap 61.5 s, lap 0, segment 0, distance 0.
  running_at_lap_0() { printf %s "$(le32 1)" "$(le16 $1)" 00007642 00000000 00000000 00000000; }
  eliminated() { printf %s "$(le16 $1)" 0000803f; }   # best lap 1 s
  reading next_to_host
  reading next_to_joiner2
  for sender in 1 2 3; do
    forge_unreliable $race_net.2:$port $race_net.1:$port 00 $sender 1 vell::PeerLeave peer_leave
    forge_unreliable $race_net.2:$port $race_net.1:$port 00 $sender - LapInfo two_laps_in_10_s
    forge_unreliable $race_net.2:$port $race_net.1:$port 00 $sender 1 RaceOver running_at_lap_0
  done
  forge_unreliable $race_net.1:$port $race_net.3:$port "" 0 1 EliminateCar eliminated
  forge_unreliable $race_net.1:$port $race_net.3:$port "" 0 1 vell::PeerLeave peer_leave

  "$forger" $race_net.2:$port $race_net.1:$port 15 200 0 || status=1
  "$forger" $race_net.1:$port $race_net.3:$port 15 200 0 || status=1
  old_ping=0100000000000000
  forge_next next_to_host $race_net.2:$port $race_net.1:$port 15
  forge_next next_to_joiner2 $race_net.1:$port $race_net.3:$port 17
  forge_next next_to_host $race_net.2:$port $race_net.1:$port 15 $old_ping
  forge_next next_to_joiner2 $race_net.1:$port $race_net.3:$port 15 $old_ping
  forge_next next_to_host $race_net.2:$port $race_net.1:$port 15 01 0102
  forge_next next_to_joiner2 $race_net.1:$port $race_net.3:$port 15 01 0102
  kill "${watch_pid[@]}"
fi

# Each machine lists the three cars' results; then the processes are ended.
for index in 0 1 2; do
  await_results $index || status=1
done
if [ $forge = 1 ]; then
  # The drops of a kind that process $1's run report counts, over all its lines.
  dropped() {
    sed -n "s/^network dropped .*\b\([0-9][0-9]*\) $2\(,.*\)\?$/\1/p" "$work/log$1" | awk '{ n += $1 } END { print n + 0 }'
  }
  # The session messages on channel 2 in the first joiner's own client id: its 8 leavings and 8
  # race results to the host's peer, and at least the lap to its player; and the 16 in the host's
  # name to the second joiner.
  forge_checks=("0:4:malformed" "2:4:malformed" "0:1:stray Pong" "1:1:stray Pong" "0:17:wrong channel"
    "2:16:wrong channel")
  # The checks whose counts the run reports do not show yet (as "index:least:kind:count").
  forge_short() {
    local check index least kind count
    for check in "${forge_checks[@]}"; do
      IFS=: read -r index least kind <<< "$check"
      count=$(dropped $index "$kind")
      [ "$count" -ge "$least" ] || echo "$check:$count"
    done
  }
  # A run report counts the drops at most once every ten seconds: drops counted within ten seconds
  # of a report line show in the next one. The processes run on until their reports show the
  # forged drops, or for three report periods.
  for ((waited = 0; waited < 30; ++waited)); do
    [ -z "$(forge_short)" ] && break
    sleep 1
  done
fi
kill $(jobs -p) 2>/dev/null
wait
unfinished="^race result: [0-9]* Joiner2 .* running$"
check_results 3 0 1 2 || status=1
grep -q -- "$unfinished" "$work/results0" || { echo "$(basename "$0"): Joiner2's car is not listed running" >&2; status=1; }
grep -q "^race over: Joiner2 " "$work/log0" || { echo "$(basename "$0"): the host shows no RaceOver of Joiner2" >&2; status=1; }
sed -n '/^race end$/,$p' "$work/log0" | grep -q "^race lap: Joiner1 Hunter lap 2 " ||
  { echo "$(basename "$0"): Joiner1's car did not finish after the host's race ended" >&2; status=1; }
if [ $forge = 1 ]; then
  while IFS=: read -r index least kind count; do
    [ -n "$index" ] || continue
    echo "$(basename "$0"): process $index counted $count $kind drops, not the forged ones" >&2; status=1
  done <<< "$(forge_short)"
  for index in 0 1 2; do
    ! grep -q "^race left" "$work/log$index" || { echo "$(basename "$0"): process $index left the race" >&2; status=1; }
  done
  ! grep -q "^session player .* left" "$work/log0" || { echo "$(basename "$0"): a player left the host's session" >&2; status=1; }
  ! grep -q "^race over: Joiner1 " "$work/log0" || { echo "$(basename "$0"): the host took a RaceOver of Joiner1" >&2; status=1; }
fi

# The time trial: every machine races it to its results, through the laurel page and the board
# back to the menus.
unset unfinished
start_game 3 lan_time_trial_host.input
await_report 3 "state change LobbyState" 1 300 || exit 1
cat data/runs/lan_join.input data/runs/lan_join_to_menus.input > "$work/join_time_trial.input"
start_game 4 "$work/join_time_trial.input"
start_game 5 "$work/join_time_trial.input"
await_race_end 3 4 5
check_results 3 3 4 5 || status=1
for index in 3 4 5; do
  for page in HUD_PAGE END_RACE_LAUREL_PAGE RESULTS_PAGE; do
    grep -q "^race hud page $page$" "$work/log$index" ||
      { echo "$(basename "$0"): process $index never showed $page" >&2; status=1; }
  done
done

# A joiner that pauses and tries to restart, and one that quits mid-race: the race goes on, and
# the host and the first joiner reach the same results, the quitter's car as having left.
start_game 6 lan_time_trial_host.input
await_report 6 "state change LobbyState" 1 300 || exit 1
cat data/runs/lan_join.input data/runs/lan_join_restart.input data/runs/lan_join_to_menus.input > "$work/join_restart.input"
cat data/runs/lan_join.input data/runs/lan_join_quit.input > "$work/join_quit.input"
start_game 7 "$work/join_restart.input"
start_game 8 "$work/join_quit.input"
await_report 8 "state change FrontendState" 2 300 "race result:" || status=1
await_race_end 6 7
unfinished="^race result: - Joiner2 .* CNF$"
check_results 3 6 7 || status=1
unset unfinished
sed -n '/^race pause menu opened$/,/^race pause menu closed$/p' "$work/log7" | grep -q "^page ERROR_POPUP_PAGE shown$" ||
  { echo "$(basename "$0"): the joiner did not pause, ask and go back to its race" >&2; status=1; }
[ "$(grep -c "^state change GameState$" "$work/log7")" -eq 1 ] && ! grep -q "^race left" "$work/log7" ||
  { echo "$(basename "$0"): the joiner that tried to restart entered its race again or left it" >&2; status=1; }
check_quit 6 8 Joiner2 || status=1

# The joiner dropped while paused.
start_game 9 lan_time_trial_host.input
await_report 9 "state change LobbyState" 1 300 || exit 1
cat data/runs/lan_join.input data/runs/lan_join_paused_dropped.input > "$work/join_paused.input"
start_game 10 "$work/join_paused.input"
start_game 11 "$work/join_time_trial.input"
if await_report 10 "race pause menu opened" 1 600; then
  paused=$(pgrep -P "${race_pids[10]}" | head -1)
  kill -STOP "$paused"
  await_report 9 "session player Joiner1 left:" 1 300 || status=1
  kill -CONT "$paused"
  # The menus show the network-lost popup.
  await_report 10 "S_NETWORKLOST_LEADERBOARD_WARNING" 1 300 || status=1
else
  status=1
fi
for index in 9 11; do
  await_results $index || status=1
done
kill $(jobs -p) 2>/dev/null
wait
unfinished="^race result: - Joiner1 .* CNF$"
check_results 3 9 11 || status=1
[ "$(grep -c "^session player Joiner1 " "$work/log9")" -eq 1 ] &&
  grep -q "^session player Joiner1 left: ping time-out$" "$work/log9" ||
  { echo "$(basename "$0"): the host did not name the dropped player once, for its ping time-out" >&2; status=1; }
[ "$(sed -n '/^race pause menu opened$/,$p' "$work/log10" | grep -m1 "^race pause menu closed$\|^race left:")" = \
  "race left: session lost during the race" ] ||
  { echo "$(basename "$0"): the paused joiner did not leave its race for the lost session" >&2; status=1; }
# The dropped joiner's race ended by the lost session: it posts nothing to the boards, and lists
# no car that finished (in the host's table) other than finished.
! grep -q "^leaderboard write \(uploaded\|failed\)$\|^race statistics committed" "$work/log10" &&
  ! ls "$work"/data10/zarnith_steam/leaderboards/lb_* > /dev/null 2>&1 ||
  { echo "$(basename "$0"): the dropped joiner posted its race to the boards" >&2; status=1; }
for name in $(sed -n 's/^race result: [0-9][0-9]* \([^ ]*\) .* finished$/\1/p' "$work/results9"); do
  ! grep "^race result: [-0-9]* $name " "$work/log10" | grep -qv " finished$" ||
    { echo "$(basename "$0"): the dropped joiner lists $name's car, which finished, other than finished" >&2; status=1; }
done

# Long names: each player's is its usual name spelled out to 492 characters, the longest whose
# "lobby player <name> ready" line an input script's await still reads whole (a run report line
# holds 511 characters for it). The second joiner starts once the host has the first joiner's
# player ready: the host's PeerJoinRemote to it then carries the host's and the first joiner's
# players, two such names, 984 bytes each as the session sends them, which takes three fragments.
long_name() {   # name
  local name=$1-
  while [ ${#name} -lt 492 ]; do name+=abcdefghijklmnopqrstuvwxyz; done
  printf '%s' "${name:0:492}"
}
unset unfinished
long_names=("$(long_name Host)" "$(long_name Joiner1)" "$(long_name Joiner2)")
sed -e "s/lobby player Host ready/lobby player ${long_names[0]} ready/" \
  -e "s/lobby player Joiner1 ready/lobby player ${long_names[1]} ready/" \
  -e "s/lobby player Joiner2 ready/lobby player ${long_names[2]} ready/" data/runs/lan_host.input > "$work/long_host.input"
start_game 12 "$work/long_host.input" ZARNITH_HOST_STEAM_PERSONA="${long_names[0]}"
await_report 12 "state change LobbyState" 1 300 || exit 1
start_game 13 lan_join.input ZARNITH_HOST_STEAM_PERSONA="${long_names[1]}"
await_report 12 "lobby player ${long_names[1]} ready" 1 300 || status=1
start_game 14 lan_join.input ZARNITH_HOST_STEAM_PERSONA="${long_names[2]}"
for index in 12 13 14; do
  await_results $index || status=1
done
kill $(jobs -p) 2>/dev/null
wait
check_results 3 12 13 14 || status=1
for name in "${long_names[@]}"; do
  grep -qF -- " $name " "$work/results12" || { echo "$(basename "$0"): no result under the name ${name:0:20}..." >&2; status=1; }
done
# The packets fragmented and their middle fragments, as the run reports of processes `index...`
# count them ("network fragmented 5 packets, 2 middle fragments"), over all their lines.
fragments() {   # index...
  local index
  for index in "$@"; do
    sed -n 's/^network fragmented \([0-9][0-9]*\) packets*, \([0-9][0-9]*\) middle fragments*$/\1 \2/p' "$work/log$index"
  done | awk '{ packets += $1; middles += $2 } END { print packets + 0, middles + 0 }'
}
read -r fragmented middles <<< "$(fragments 12 13 14)"
echo "fragmented packets with long names: $fragmented, middle fragments: $middles"
[ "$fragmented" -ge 1 ] || { echo "$(basename "$0"): no run report counted a fragmented packet" >&2; status=1; }
read -r _ host_middles <<< "$(fragments 12)"
[ "$host_middles" -ge 1 ] || { echo "$(basename "$0"): the host sent no middle fragment" >&2; status=1; }
exit $status
