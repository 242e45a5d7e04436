#pragma once
// StatsManager: the game system behind the pages' Lua class "StatsManager": the state of the
// leaderboard the pages browse. So far its status and its selected row.

#include "game/app/game_system_base.h"

#include <cstdint>

class StatsManager : public SingleGameSystem<StatsManager> {
public:
    static constexpr const char* kName = "StatsManager";
    static constexpr int32_t kBusy = 1;   // a board is being read

    int32_t LeaderboardStatus = 0;
    int32_t SelectedRow = 0;
};
