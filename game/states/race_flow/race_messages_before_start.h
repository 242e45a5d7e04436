#pragma once
// The race messages that reach a machine once its race's grid is agreed (it has handled the
// signal of preload stage 1) but before its race rules run: in the later set-up stages, the
// loading, the fly-by or the countdown. A machine whose race has started hands each message to its
// rules as it comes (the Dispatch functions of race_rules_task.h); a machine that hears it earlier
// keeps it here, in arrival order, and its race's start applies what was kept (RaceRunner) as if
// it came then: the race counts the players who left among its players, and those whose cars
// never reached the grid as having left at the start; the rules, once made, take every message
// kept in its order, a player who left included. A message handled before this machine agreed the
// grid belongs to no race and is dropped: a player who left then is in no machine's race.
//
// Only what a race can need is kept, so that a flood before the start costs a bounded store: one
// leave per player, one lap report per car and lap, one RaceOver per machine (a machine's cars
// are named once), one hot-spot arrival per player and spot (and one final update), one start of
// the elimination, one EliminateCar per car and the host's last FadeCar (a fade that an
// elimination follows is over by then). Main thread only.

#include "game/race/systems/lap_info.h"
#include "game/session/game/player_messages.h"
#include "game/states/game_state.h"
#include "game/states/race_rules/messages/eliminate_car.h"
#include "game/states/race_rules/messages/fade_car.h"
#include "game/states/race_rules/messages/race_over.h"

#include <string>
#include <variant>
#include <vector>

class Player;
class ProgressSystem;

// A player who left: the progress of its car as one that has not moved, and who the player is.
struct KeptLeave {
    RaceProgressRecord record;
    std::string onlineId;
    std::u16string name;
};

// A lap report of the car with the entity id.
struct KeptLap {
    LapInfo report;
    int32_t carEntityId = 0;
};

struct KeptStartElimination {};

using KeptRaceMessage =
    std::variant<KeptLeave, KeptLap, RaceOver, KeptStartElimination, HotSpotUpdate, EliminateCar, FadeCar>;

// The race's entry, once this machine waits at preload stage 1: what an earlier race kept is
// gone, and the messages handled from the stage's signal on are kept. The session's race hooks
// (NetworkRace) and the host's elimination words hand their messages to the Dispatch functions
// from now on, also in a first race.
void KeepRaceMessagesFromTheGrid();
// Keeps the message when the race keeps: true; false before this machine agreed the grid and
// once its race started. A message that the race cannot need beside those kept (above) is
// dropped, and still counts as kept; the host's FadeCar takes the place of one kept before it.
bool KeepRaceMessage(KeptRaceMessage message);
// The player, with its key, its name and its car, as KeepRaceMessage keeps a message; once only
// (the same online id and name: one who left, came back and left again is one player).
bool KeepPlayerLeft(const Player& player);
// The race starts: the messages kept, in arrival order; nothing is kept from now on.
std::vector<KeptRaceMessage> TakeKeptRaceMessages();

// The players who left, in leaving order.
std::vector<KeptLeave> PlayersWhoLeft(const std::vector<KeptRaceMessage>& kept);
// Whether the session's player is one of those who left, back in the session.
bool CameBack(const Player& player, const std::vector<KeptLeave>& left);

// The race data that the rules start from, before they are made: a player who left and whose car
// is in the standings counts among the active humans (its leave, applied in its order, counts it
// out); one whose car never reached the grid is listed among the cars that left, with one
// elimination fewer to run, as it would be on a machine whose race had started.
void StartWithPlayersWhoLeft(RaceData& race, const std::vector<KeptRaceMessage>& kept, ProgressSystem* progress);
// Once the rules are made: every message kept, in arrival order, through its Dispatch function;
// a leave reaches the rules as the player of its car (then out of the standings in every mode).
void ApplyKeptRaceMessages(const std::vector<KeptRaceMessage>& kept);
