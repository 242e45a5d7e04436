#pragma once
// AchievementManager: the game system of the achievements. So far its least form: the
// achievements' own issue fills it.

#include "game/app/game_system_base.h"

#include <cstdint>

class AchievementManager : public SingleGameSystem<AchievementManager> {
public:
    static constexpr const char* kName = "AchievementManager";

    uint8_t Enabled = 1;
};
