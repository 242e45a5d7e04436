#pragma once
// SaveDataManager: the game system of the save data. So far the flags that the start-up reads:
// LogoState enables saving, and the start-up screens' save-data step waits while the manager is
// in state 3 or 4 until that state's ready flag is set, asking for the profiles' saves meanwhile.
// Nothing sets the state and the ready flags yet.

#include "game/app/game_system_base.h"

#include <cstdint>

class SaveDataManager : public SingleGameSystem<SaveDataManager> {
public:
    static constexpr const char* kName = "SaveDataManager";

    uint8_t savingEnabled = 0;
    uint8_t state3Ready = 0;
    uint8_t state4Ready = 0;
    uint8_t done = 0;       // the start-up's wait is over
    int32_t state = 0;
};
