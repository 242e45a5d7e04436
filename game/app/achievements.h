#pragma once
// The game's twelve achievements, as conditions of the AchievementManager: an achievement's key
// is the string id of its title and its bit is its number, its place in kAchievementTitles. Each
// condition reads what the race and the profile left behind (the playlist, the race results, the
// players' statistics records, the campaign, the medal times) and is false when something it
// reads is missing. Main thread only.

#include <array>
#include <cstdint>

class AchievementManager;

inline constexpr std::array<const char*, 12> kAchievementTitles = {
    "Perfect Host",   "Zarnith Kaboom", "Tis But A Scratch", "Cup Collector", "Rookie of The Year", "Real Racer",
    "Slick On Slicks", "Lookin Good",   "Zarnith Party",     "You Beat Us",   "Beat The Clock",     "The Right Formula",
};

// The manager's conditions become the twelve achievements, in table order.
void CreateAchievementTable(AchievementManager& manager);
