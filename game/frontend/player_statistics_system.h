#pragma once
// PlayerStatisticsSystem: the game system that holds, for every loaded profile, the challenge
// rewards and time-trial stars that the menus show: per car class a time-trial and a
// championship challenge reward, per class and track a time-trial star, whether a reward was
// just raised, and the hosted games. Entries are filled from each profile's save data when the
// profiles are loaded (Load), raised by the race rules, and copied back into the save data at
// the end of a race (HandOver).
//
// Save-data mapping (classes in order nDura, evoGt, proTech, apex): the championship and
// time-trial challenge rewards, `hostedGames`, and the star of class c and track t in
// `timeTrialStar`[11 * c + t] for the content's tracks (at most 11). showReward is not saved.
// Main thread only.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <vector>

struct PlayerStatisticsEntry {
    static constexpr int32_t kClasses = 4;

    std::vector<uint32_t> timeTrialChallengeRewards;        // per class, 0 to 3
    std::vector<uint32_t> championshipChallengeRewards;     // per class, 0 to 3
    std::vector<std::vector<uint32_t>> timeTrialStars;      // per class, one per track, 0 to 3
    bool showReward = false;
    int32_t userIndex = -1;     // of the profile: the entry's key
    uint32_t hostedGames = 0;
};

// The value at `index` of a list, the last one past the end; 0 for an empty list.
uint32_t ValueOrLast(const std::vector<uint32_t>& list, int32_t index);

class PlayerStatisticsSystem : public SingleGameSystem<PlayerStatisticsSystem> {
public:
    static constexpr const char* kName = "PlayerStatisticsSystem";

    // The first entry of the user index; null when none.
    PlayerStatisticsEntry* FindEntry(int32_t userIndex);
    // The entry copied over the one of the user index, or into a new one with that user index.
    void SetEntry(const PlayerStatisticsEntry& entry, int32_t userIndex);
    // A new blank entry.
    PlayerStatisticsEntry& AppendEntry();
    // The entry's lists resized to four classes of `trackCount` tracks, keeping their values and
    // filling new places with 0; nothing without an entry.
    void ShapeEntry(int32_t userIndex, int32_t trackCount);
    void Clear() { Entries.clear(); }

    // The entries of every profile that is active and loaded, from its save data (whose owner
    // name becomes the profile's name); earlier entries are dropped.
    void Load();
    // The entries of every active, loaded profile whose save data has the profile's name as its
    // owner name back into that save data.
    void HandOver();

    std::vector<PlayerStatisticsEntry> Entries;
    bool Changed = false;
};
