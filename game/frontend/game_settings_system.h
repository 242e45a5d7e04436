#pragma once
// GameSettingsSystem: the game system of the display and controller settings that the options
// menu changes (the Lua class "GameSettings" writes them): the screen brightness, the screen
// ratio and the controller configuration, which the race set-up reads as a flag (non-zero: the
// alternative configuration).

#include "game/app/game_system_base.h"

#include <cstdint>

class GameSettingsSystem : public SingleGameSystem<GameSettingsSystem> {
public:
    static constexpr const char* kName = "GameSettingsSystem";
    static constexpr int32_t kBrightnessLevel = 2;
    // The values the menus offer: brightness 0 to 10, screen ratio 0 (16:9) or 1 (4:3),
    // controller configuration 0 (standard) or 1 (alternative).
    static constexpr int32_t kBrightnessValues = 11;
    static constexpr int32_t kScreenRatios = 2;
    static constexpr int32_t kControllerConfigs = 2;

    int32_t& Brightness() { return Levels[kBrightnessLevel]; }

    int32_t Levels[4] = {10, 10, 10, 10};   // the third is the screen brightness
    int32_t ScreenRatio = 0;
    int32_t ControllerConfig = 0;
    uint8_t Flags[4] = {1, 0, 0, 0};
};
