#pragma once
// GameStatsManager: the game system of pending statistics and leaderboard results. So far it
// holds none: the leaderboards fill it.

#include "game/app/game_system_base.h"

class GameStatsManager : public SingleGameSystem<GameStatsManager> {
public:
    static constexpr const char* kName = "GameStatsManager";
};
