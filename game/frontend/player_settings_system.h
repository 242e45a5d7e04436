#pragma once
// PlayerSettingsSystem: the game system of the local player slots. So far the slots exist but
// nothing fills them: the profile selection does.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <string>
#include <vector>

struct PlayerSlot {
    uint32_t playerKey = 0;
    uint8_t localPlayerIndex = 0;   // 0 to 3
    std::string displayName;
    int32_t controller = -1;
    bool keyboard = false;
    // The race: the controller slot whose CAR_CONTROL drives the player's car, the car and skin.
    uint8_t controllerSlot = 0;
    std::string carName;
    uint8_t skin = 0;
    uint32_t controlScheme = 0;     // 2: the alternative accelerator
    int32_t joinKind = 0;           // how the player joined: 0, 1 or 2
};

class PlayerSettingsSystem : public SingleGameSystem<PlayerSettingsSystem> {
public:
    static constexpr const char* kName = "PlayerSettingsSystem";

    // The slot of the player, null when none holds it.
    const PlayerSlot* FindPlayerSlot(uint32_t playerKey) const
    {
        for (const PlayerSlot& slot : Slots) {
            if (slot.playerKey == playerKey)
                return &slot;
        }
        return nullptr;
    }

    std::vector<PlayerSlot> Slots;
};
