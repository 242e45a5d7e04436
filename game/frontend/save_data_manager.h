#pragma once
// SaveDataManager: the game system of the save data. So far its flags only.

#include "game/app/game_system_base.h"

#include <cstdint>

class SaveDataManager : public SingleGameSystem<SaveDataManager> {
public:
    static constexpr const char* kName = "SaveDataManager";

    uint32_t Flags = 0;
    uint32_t Word = 0;
};
