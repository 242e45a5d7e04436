/*
 * Holds one process-wide list of players who leave between the grid and the start.
 * KeepPlayersLeavingBeforeStart opens it afresh and routes the session's leaves to the race,
 * NotePlayerLeftBeforeStart adds to it only while it is open, and TakePlayersLeftBeforeStart hands
 * it over and closes it.
 */
#include "game/states/race_flow/left_before_start.h"

#include "game/race/systems/progress_system.h"
#include "game/session/game/network_race.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_rules/standard_race.h"

#include <utility>

namespace {

struct LeftBeforeStart {
    bool keeping = false;
    std::vector<RaceProgressRecord> players;
};

LeftBeforeStart& Kept()
{
    static LeftBeforeStart kept;
    return kept;
}

}  // namespace

void KeepPlayersLeavingBeforeStart()
{
    Kept() = LeftBeforeStart{true, {}};
    // The session hands its leaving players to the race from now on, also in a first race.
    GetNetworkRace().playerLeft = DispatchPlayerLeft;
}

void NotePlayerLeftBeforeStart(const Player& player)
{
    if (!Kept().keeping || player.record == nullptr)
        return;
    ProgressEntry unmoved;
    unmoved.playerKey = int32_t(player.record->playerId);
    unmoved.playerName = player.entry_.name_;
    unmoved.recordName = player.record->carName;
    Kept().players.push_back(RecordOfEntry(unmoved));
}

std::vector<RaceProgressRecord> TakePlayersLeftBeforeStart()
{
    // std::exchange resets keeping to false, so notes after the start are dropped.
    return std::exchange(Kept(), LeftBeforeStart{}).players;
}
