#pragma once
// A player profile of the profile system, as far as the achievement update reads and writes it:
// the user index of its controller, its flag word and its achievement bits (bit n is bit n mod 32
// of word n / 32). Main thread only.

#include <cstdint>
#include <vector>

class PlayerProfile {
public:
    // Both are needed before an achievement is checked for the profile.
    static constexpr uint32_t kAchievementFlags = 0x400 | 0x1000;
    // The profile event that reports an unlocked achievement, and its first value.
    static constexpr int32_t kAchievementEvent = 9;
    static constexpr int32_t kAchievementEventKind = 2;

    bool HasAchievement(uint32_t bit) const;
    // Nothing when the bit is set; else sets it and posts the profile event (kAchievementEvent,
    // kAchievementEventKind, bit) to the profile system.
    void UnlockAchievement(uint32_t bit);

    uint32_t userIndex = 0;
    uint32_t flags = 0;
    std::vector<uint32_t> achievementBits;
};
