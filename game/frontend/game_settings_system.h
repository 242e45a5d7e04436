#pragma once
// GameSettingsSystem: the game system of the audio, video and controller settings, as the
// profile's user settings apply them.

#include "game/app/game_system_base.h"

#include <cstdint>

class GameSettingsSystem : public SingleGameSystem<GameSettingsSystem> {
public:
    static constexpr const char* kName = "GameSettingsSystem";

    int32_t Levels[4] = {10, 10, 10, 10};
    int32_t Values[2] = {0, 0};
    uint8_t FirstFlag = 1;
    uint8_t Flags[4] = {0, 0, 0, 0};
};
