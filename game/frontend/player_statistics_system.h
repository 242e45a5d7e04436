#pragma once
// PlayerStatisticsSystem: the game system of the per-profile statistics entries. So far an empty
// list: the statistics refresh fills it.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <vector>

struct PlayerStatisticsEntry {
    uint32_t profileId = 0;
};

class PlayerStatisticsSystem : public SingleGameSystem<PlayerStatisticsSystem> {
public:
    static constexpr const char* kName = "PlayerStatisticsSystem";

    std::vector<PlayerStatisticsEntry> Entries;
};
