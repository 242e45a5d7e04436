#!/usr/bin/env bash
# Lobby races between three processes of the game itself (tools/race_processes.sh), through the
# match-making lobbies of the Steam stand-in: each process has a Steam ID of its own, receives
# Steam peer packets on its own loopback address, and all share the stand-in's folder, where the
# lobbies live. The host plays data/runs/lobby_host.input: through the menus' online pages it
# hosts a one-race, two-lap playlist on the sample track, which makes a lobby, and waits in the
# game's lobby. Once its run report shows the lobby, the two joiners start: the first on
# data/runs/lobby_join.input searches the lobbies (the search lists the lobby with its race:
# mode, track, class, laps), joins the one found and goes ready, and races on
# data/runs/lan_join_to_menus.input, back to the menus after the results; the second, started with
# "+connect_lobby <the lobby's id>", plays data/runs/lobby_invited_join.input: match-making joins
# it to the lobby of the invitation, where it goes ready and busy again. The host then goes ready
# and starts the race, which, with a player busy, the lobby's countdown starts on every machine.
# The three results tables must be identical, with every car finished, and every machine then
# goes back to the menus (the playlist's last race is over). No process chooses a car: the lobby
# race's cars are the profiles' own.
#
# Then a host migration: three new processes race again, the first joiner on
# data/runs/lobby_migration_join.input, the second on data/runs/lobby_migration_busy_join.input
# (ready, then busy: the countdown again), and once the race runs on every machine the host stops
# without a word. The lobby passes to the member that joined first, the other follows it
# ("match-making host migration finished" on both), and the race in progress ends for both: the
# menus show the network-lost popup, the player answers it, and both are back in the lobby, with
# the game session started again under the new owner, who lists the other member. Then three
# new processes do it again, the host stopping during the lobby's countdown
# (data/runs/lobby_countdown_migration_*.input): both members come back to the new owner's lobby
# and no race starts there until the old host, started again, has joined it as a member; then
# the new owner starts the race and all three reach it.
#
# Then leaving a lobby: a host on data/runs/lobby_leave_host.input makes a lobby, a member on
# data/runs/lobby_leave_join.input finds it, goes back to the online page and finds it again by a
# second search (data/runs/lobby_search_back.input between the two), joins and leaves it through
# the menus (BACK on the lobby page), then joins it again from the menus and leaves it once more
# (data/runs/lobby_rejoin.input); the host, told twice that the member left, then leaves it the
# same way. Both clean up their side of the lobby and are back in the menus. There the host
# searches the lobbies, finds none, goes back and hosts again (data/runs/lobby_search_then_host.input):
# a new lobby is made and the game's lobby comes.
#
# Then the other modes over the network: three new processes race an elimination, the host on
# data/runs/lobby_elimination_host.input, which makes its one race an elimination of one lap on
# the playlist's grid, both joiners on data/runs/lobby_join.input (the search lists the lobby's
# race as mode 1); with everyone ready the host starts the race at once. The host's StartElimination
# starts the elimination phase on every machine once the leader has driven its lap, the last car
# drops out 10 s and 22 s after, and the race ends with one player left. Every machine reports
# both eliminations of the same cars, shows the elimination's board, and lists the same places,
# players, cars, best laps and statuses, every car finished; a race time is the clock of the
# machine that lists it (its owner's for its own car, the race clock elsewhere), which the network's
# delay sets apart by a tick or two. Then three more race a hot-spot race of one spot the same way
# (data/runs/lobby_hot_spot_host.input, mode 3), but the second joiner quits it from the pause
# menu as it starts (data/runs/lan_join_quit.input), before it has a result: the host's
# HotSpotList places the spot on the others' machines, each of their cars that reaches it tells
# the others its score, the host names the quitter once, as having quit, and the host's and the
# first joiner's results tables are identical, their cars finished and the quitter's as having
# left.
#
# Last, a quick match: the host on data/runs/lobby_quick_match_host.input takes the online page's
# "Quick match", which draws a playlist of 3 to 10 standard races of 5 laps and shows it on the
# playlist's grid, where the host makes the first race's track the sample track and its laps 1
# (of the tracks drawn, only the sample track has a level in the sample data), and hosts it. The
# first joiner finds it by a search (data/runs/lobby_join.input); the second is started with
# "+connect <the host's address>:<its peer port>" on data/runs/lobby_invited_join.input: the
# script registers the Steam stand-in's game server at that address, answering with the host's
# lobby (as a game server announces itself), and the ping that the command line starts makes its
# answer an invitation to that lobby. The first joiner quits that race, a standard one, from the
# pause menu as it starts (data/runs/lan_join_quit.input); the host names it once, as having
# quit, and the host and the second joiner race the first race to the same results table, their
# cars finished and the quitter's as having left; the rest of the quick match is not raced.
#
# The games run on the real-time host clock; a wait fails when its process has ended or its run
# report has gained no line for the seconds given (tools/race_processes.sh), so a loaded machine
# that slows every process fails none of them. With
# RACE_LOGS naming a folder, the run reports are kept there (the first race's as log0 to log2, the
# migration's as log3.race to log5.race, the migration in the countdown's as log3 to log5, the
# leave's as log6 and log7, the elimination's as log9 to log11, the hot-spot race's as log12 to
# log14, the quick match's as log15 to log17).
#
# With round names given, only those rounds run, in the order given: race, migration,
# countdown_migration, leave, elimination, hot_spot, quick_match (all of them, in that order, when
# none is named).
#
#     tools/lobby_race.sh [ROUND...]        e.g. tools/lobby_race.sh elimination
source "$(dirname "$0")/race_processes.sh"

ids=(76561197960265901 76561197960265902 76561197960265903 76561197960265904 76561197960265905 76561197960265906
  76561197960265907 76561197960265908 76561197960265909 76561197960265910 76561197960265911 76561197960265912
  76561197960265913 76561197960265914 76561197960265915 76561197960265916 76561197960265917 76561197960265918)
p2p=$((20000 + ($$ * 17) % 20000))

# Starts process `index` (as player `index` mod 3) with its Steam ID, its Steam peers (the
# processes of its round) and the shared Steam folder. The stand-in writes a member's presence
# into its lobbies from a thread of its own, whatever the game's frames do, and drops a member
# silent for the silence time: 6 s here, twice the stand-in's own, for a loaded machine that
# leaves that thread waiting (the migration waits that long for the stopped host).
start_member() {   # index input [ARGUMENT...]
  local index=$1 input=$2 first=$(($1 / 3 * 3)) peers="" other
  shift 2
  for other in $first $((first + 1)) $((first + 2)); do
    [ "$other" = "$index" ] || peers+="${ids[$other]}@$race_net.$((other % 3 + 1)):$p2p,"
  done
  start_game "$index" "$input" ZARNITH_HOST_STEAM_USER_ID="${ids[$index]}" ZARNITH_HOST_STEAM_P2P_PORT=$p2p \
    ZARNITH_HOST_STEAM_PEERS="${peers%,}" ZARNITH_HOST_STEAM_ROOT="$work/steam$first" ZARNITH_HOST_STEAM_P2P_ACCEPT=1 \
    ZARNITH_HOST_STEAM_SILENCE_MS=6000 -- "$@"
}

# The lobby of round `first` (0, 3 or 15): the one lobby file of its Steam folder.
lobby_of() {   # first
  ls "$work/steam$1/lobbies" 2>/dev/null | grep -E '^[0-9]+$' | head -1
}

# Waits until the last state change in the run report of process `index` is to `state`; false
# when the process has ended before or its report has gained no line for `seconds`.
await_last_state() {   # index state seconds
  local deadline=$((SECONDS + $3)) lines=0 now
  until [ "$(grep -o "state change [A-Za-z]*" "$work/log$1" | tail -1)" = "state change $2" ]; do
    now=$(wc -l < "$work/log$1")
    [ "$now" -gt "$lines" ] && { lines=$now; deadline=$((SECONDS + $3)); }
    if ! kill -0 "${race_pids[$1]}" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "$(basename "$0"): process $1 never went back to $2" >&2
      return 1
    fi
    sleep 0.2
  done
}

# The searching joiner's input, data/runs/lobby_join.input (which joins the lobby and goes ready),
# followed by its race: back to the menus after the results, or quitting the race mid-race.
cat data/runs/lobby_join.input data/runs/lan_join_to_menus.input > "$work/lobby_join.input"
cat data/runs/lobby_join.input data/runs/lan_join_quit.input > "$work/lobby_join_quit.input"

status=0

# The lobby race.
round_race() {
  start_member 0 lobby_host.input
  await_report 0 "state change LobbyState" 1 300 || exit 1
  lobby=$(lobby_of 0)
  [ -n "$lobby" ] || { echo "$(basename "$0"): the host made no lobby" >&2; exit 1; }
  start_member 1 "$work/lobby_join.input"
  start_member 2 lobby_invited_join.input +connect_lobby "$lobby"
  await_report 1 "match-making search result 1: Host's game, [12] of 8 players, mode 0, track 0, class 0, 2 laps" 1 300 || status=1
  await_report 2 "match-making invitation" 1 300 || status=1
  for index in 0 1 2; do
    await_report $index "lobby countdown started" 1 300 || status=1
  done
  await_race_end 0 1 2
  check_results 3 0 1 2 || status=1
}

# The host migration.
round_migration() {
  start_member 3 lobby_host.input
  await_report 3 "state change LobbyState" 1 300 || exit 1
  start_member 4 lobby_migration_join.input
  start_member 5 lobby_migration_busy_join.input
  for index in 3 4 5; do
    await_report $index "race hud page HUD_PAGE" 1 300 || status=1
  done
  kill "${race_pids[3]}"
  for index in 4 5; do
    await_report $index "match-making host migration finished" 1 120 || status=1
    await_report $index "race left: session lost during the race" 1 120 || status=1
    await_report $index "error popup 2 S_NETWORKLOST_LEADERBOARD_WARNING answered" 1 120 || status=1
    await_report $index "state change LobbyState" 2 120 || status=1
  done
  grep -q "race result:" "$work/log4" "$work/log5" && { echo "$(basename "$0"): a race without its host went on to its results" >&2; status=1; }
  kill $(jobs -p) 2>/dev/null
  wait
  [ $status -eq 0 ] && echo "host migration: the lobby passed on, the race ended for the others with the popup, and both are back in the lobby"
}

# The host migration again, the host leaving during the lobby's countdown, on a fresh Steam folder
# (the first migration's run reports kept as log3.race to log5.race): both members must come back
# to the new owner's lobby and stay there, no race starting, until the old host, started again,
# joins it as a member; then the new owner starts the race and all three reach it.
round_countdown_migration() {
  for index in 3 4 5; do [ ! -f "$work/log$index" ] || mv "$work/log$index" "$work/log$index.race"; done
  rm -rf "$work/steam3"
  start_member 3 lobby_host.input
  await_report 3 "state change LobbyState" 1 300 || exit 1
  start_member 4 lobby_countdown_migration_join.input
  start_member 5 lobby_countdown_migration_busy_join.input
  await_report 3 "lobby countdown started" 1 300 || status=1
  kill "${race_pids[3]}"
  for index in 4 5; do
    await_report $index "match-making host migration finished" 1 120 || status=1
    await_report $index "state change LobbyState" 2 120 || status=1
  done
  start_member 3 "$work/lobby_join.input"
  for index in 3 4 5; do
    await_report $index "race hud page HUD_PAGE" 1 300 || status=1
  done
  for index in 4 5; do
    went=$(awk '/host migration finished/ { back = 1 } back && /lobby player Host ready/ { joined = 1 }
                back && /state change GameState/ { print joined ? "with" : "without"; exit }' "$work/log$index")
    [ "$went" = with ] || { echo "$(basename "$0"): process $index went to a race without the old host" >&2; status=1; }
  done
  kill $(jobs -p) 2>/dev/null
  wait
  [ $status -eq 0 ] && echo "host migration in the countdown: both members went back to the lobby, and all three raced once the old host came back"
}

# Leaving a lobby: the member leaves through the menus, joins the same lobby again and leaves it
# again, then its owner leaves, told each time that he left; the owner then searches and hosts.
# The member searches twice before it first joins: once its first search has found the lobby it
# goes back to the online page (data/runs/lobby_search_back.input) and searches again with its
# input's own "Find a race" presses, and joins what the second search found.
round_leave() {
  local found='0 await match-making search found 1' join=data/runs/lobby_leave_join.input
  { sed -n "1,/^$found\$/p" "$join"
    cat data/runs/lobby_search_back.input
    sed -n '/^0 await online play$/,/until page SEARCH_PAGE shown$/p' "$join" | sed 1d
    sed -n "/^$found\$/,\$p" "$join"
    cat data/runs/lobby_rejoin.input; } > "$work/lobby_leave_join.input"
  cat data/runs/lobby_leave_host.input data/runs/lobby_search_then_host.input > "$work/lobby_leave_host.input"
  start_member 6 "$work/lobby_leave_host.input"
  await_report 6 "state change LobbyState" 1 300 || exit 1
  start_member 7 "$work/lobby_leave_join.input"
  await_report 7 "match-making search found 1" 2 300 || status=1
  await_report 7 "state change LobbyState" 1 300 || status=1
  await_report 7 "match-making leaving the lobby" 1 120 || status=1
  await_report 7 "match-making lobby left" 1 120 || status=1
  await_report 7 "state change LobbyState" 2 300 "session join failed" || status=1
  await_report 7 "match-making lobby left" 2 120 || status=1
  await_last_state 7 FrontendState 120 || status=1
  await_report 6 "session player Joiner1 left" 2 120 || status=1
  await_report 6 "match-making leaving the lobby" 1 120 || status=1
  await_report 6 "match-making lobby left" 1 120 || status=1
  await_report 6 "state change FrontendState" 2 120 || status=1
  await_report 6 "match-making search found" 1 300 || status=1
  await_report 6 "match-making lobby made" 2 300 || status=1
  await_report 6 "state change LobbyState" 2 120 || status=1
  kill $(jobs -p) 2>/dev/null
  wait
  [ $status -eq 0 ] && echo "leaving: the member left the lobby, joined it again and left it again, then the owner left, searched and hosted again"
}

# A race of another mode from round `first` (9 or 12): the host on `input` makes a lobby whose race
# the joiners' search lists as `race`; the first joiner races it to its results and back to the
# menus, the second too, unless `second_input` gives it another race.
mode_race() {   # first input race [second_input]
  local first=$1
  start_member "$first" "$2"
  await_report "$first" "state change LobbyState" 1 300 || return 1
  start_member $((first + 1)) "$work/lobby_join.input"
  start_member $((first + 2)) "${4:-$work/lobby_join.input}"
  await_report $((first + 1)) "match-making search result 1: Host's game, [12] of 8 players, $3" 1 300 || status=1
}

# The elimination: both eliminations on every machine, its board before the race is left (no
# machine's result pages go on before every machine shows its own, so the host leaving the
# session never takes a slower machine's board), and the same results but for the race times
# (the tables compared are log9e to log11e: the results without them).
round_elimination() {
  mode_race 9 lobby_elimination_host.input "mode 1, track 0, class 0, 1 laps" || status=1
  await_race_end 9 10 11
  for index in 9 10 11; do
    [ "$(grep -c "race elimination: " "$work/log$index")" -eq 2 ] || { echo "$(basename "$0"): process $index did not eliminate twice" >&2; status=1; }
    awk '/^race board row 2: DNF$/ { board = 1 } /^race left:/ && !board { exit } END { exit !board }' "$work/log$index" ||
      { echo "$(basename "$0"): process $index showed no elimination board before it left its race" >&2; status=1; }
    grep "race result:" "$work/log$index" | awk '{ $6 = ""; print }' > "$work/log${index}e"
  done
  check_results 3 9e 10e 11e || status=1
}

# The hot-spot race, whose second joiner quits as it starts, before it has a result: the spot on the
# others' machines, both their cars' scores, and the same results, the quitter's car as having left.
round_hot_spot() {
  mode_race 12 lobby_hot_spot_host.input "mode 3, track 0, class 0, 1 laps" "$work/lobby_join_quit.input" || status=1
  await_report 14 "state change FrontendState" 2 300 "race result:" || status=1
  await_race_end 12 13
  for index in 12 13; do
    [ "$(grep -c "race hot spot: " "$work/log$index")" -eq 2 ] && ! grep -q "race hot spot: Joiner2 " "$work/log$index" ||
      { echo "$(basename "$0"): process $index did not score the two arrivals of the cars that stayed" >&2; status=1; }
  done
  unfinished="^race result: - Joiner2 .* CNF$"
  check_results 3 12 13 || status=1
  unset unfinished
  check_quit 12 14 Joiner2 || status=1
}

# Registers the Steam stand-in's game server at the address of round `first`'s host and the peer
# port: a ping there answers with `steam_id`.
register_game_server() {   # first steam_id
  local a b c d
  IFS=. read -r a b c d <<< "$race_net.1"
  mkdir -p "$work/steam$1/servers"
  echo "$2" > "$work/steam$1/servers/$((a | b << 8 | c << 16 | d << 24))_$p2p"
}

# The quick match: its first race, joined by a search and by "+connect"; the joiner that searched
# quits the race as it starts, and the others list the same results, its car as having left.
round_quick_match() {
  start_member 15 lobby_quick_match_host.input
  await_report 15 "state change LobbyState" 1 300 || exit 1
  grep "quick match drawn: " "$work/log15"
  lobby=$(lobby_of 15)
  [ -n "$lobby" ] || { echo "$(basename "$0"): the quick match's host made no lobby" >&2; exit 1; }
  register_game_server 15 "$lobby"
  start_member 16 "$work/lobby_join_quit.input"
  start_member 17 lobby_invited_join.input +connect "$race_net.1:$p2p"
  await_report 16 "match-making search result 1: Host's game, [12] of 8 players, mode 0, track 0, class [0-3], 1 laps" 1 300 ||
    status=1
  await_report 17 "match-making invitation" 1 300 || status=1
  await_report 16 "state change FrontendState" 2 300 "race result:" || status=1
  for index in 15 17; do
    await_results $index || status=1
  done
  kill $(jobs -p) 2>/dev/null
  wait
  unfinished="^race result: - Joiner1 .* CNF$"
  check_results 3 15 17 || status=1
  unset unfinished
  check_quit 15 16 Joiner1 || status=1
}

rounds=("$@")
[ ${#rounds[@]} -gt 0 ] || rounds=(race migration countdown_migration leave elimination hot_spot quick_match)
for round in "${rounds[@]}"; do
  declare -F "round_$round" > /dev/null || { echo "$(basename "$0"): no round \"$round\"" >&2; exit 2; }
done
for round in "${rounds[@]}"; do
  "round_$round"
done
exit $status
