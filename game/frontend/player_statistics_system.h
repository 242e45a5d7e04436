#pragma once
// PlayerStatisticsSystem: the game system of the per-profile statistics entries that the
// statistics pages show, rebuilt from the profiles' save data (player_statistics_refresh.h).

#include "game/app/game_system_base.h"

#include <array>
#include <cstdint>
#include <vector>

struct PlayerStatisticsEntry {
    static constexpr uint32_t kNoProfile = 0xFFFFFFFF;
    static constexpr int32_t kRows = 4;

    std::array<uint32_t, 4> countersA = {};
    std::array<uint32_t, 4> countersB = {};
    std::array<std::vector<uint32_t>, kRows> perTrack;     // one value per track
    uint8_t flag = 0;
    uint32_t profileId = kNoProfile;
    uint32_t hostedGames = 0;
};

class PlayerStatisticsSystem : public SingleGameSystem<PlayerStatisticsSystem> {
public:
    static constexpr const char* kName = "PlayerStatisticsSystem";

    // Appends a blank entry for the profile.
    void AddEntry(uint32_t profileId);
    // The profile's entry; null when it has none.
    PlayerStatisticsEntry* FindEntry(uint32_t profileId);
    // The profile's entry with both counter lists 0 and each per-track list `trackCount` zeros;
    // nothing when it has none.
    void ResetEntry(uint32_t profileId, int32_t trackCount);

    std::vector<PlayerStatisticsEntry> Entries;
    bool Changed = false;
};
