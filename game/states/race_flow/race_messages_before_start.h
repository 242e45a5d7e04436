#pragma once
// The race messages that reach a machine once its race's grid is agreed (it has handled the
// signal of preload stage 1) but before its race rules run: in the later set-up stages, the
// loading, the fly-by or the countdown. A machine whose race has started hands each message to its
// rules as it comes (the Dispatch functions of race_rules_task.h); a machine that hears it earlier
// keeps it here, in arrival order, and its race's start applies what was kept (RaceRunner): the
// players who left are listed as having left at the start, the laps reach the progress, then the
// rules take the laps and the other messages in their order. A message handled before this
// machine agreed the grid belongs to no race and is dropped: a player who left then is in no
// machine's race. Main thread only.

#include "game/race/systems/lap_info.h"
#include "game/session/game/player_messages.h"
#include "game/states/game_state.h"
#include "game/states/race_rules/messages/race_over.h"

#include <string>
#include <variant>
#include <vector>

class Player;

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

using KeptRaceMessage = std::variant<KeptLeave, KeptLap, RaceOver, KeptStartElimination, HotSpotUpdate>;

// The race's entry, once this machine waits at preload stage 1: what an earlier race kept is
// gone, and the messages handled from the stage's signal on are kept. The session's race hooks
// (NetworkRace) hand their messages to the Dispatch functions from now on, also in a first race.
void KeepRaceMessagesFromTheGrid();
// Keeps the message when the race keeps: true; false before this machine agreed the grid and
// once its race started.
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
