#pragma once
// The trophies of a championship: at the last race of a playlist of several races that is not a
// campaign event, every finished human player gets the trophy of its place in the standings (3
// for the leader, 2 and 1 for the next two, else 0) for the championship of the race's car class.
// The player's statistics record keeps this championship's trophy; the profile's statistics
// entry keeps the best one, and a better one sets the race's cupAwarded and the entry's reward
// flag. Then the results' achievements are asked for. Main thread only.

#include <cstddef>
#include <cstdint>

struct RaceData;
struct RaceResultRow;

// At the last race of a championship: the trophies of the finished rows of human players, then
// the results' achievement events. Nothing at any other race.
void AwardChampionshipTrophies(RaceData& data);

// The trophy of the row's player, who finished; a player without a statistics record, local
// player slot or statistics entry, or a class outside the entry's, gets none.
void RecordChampionshipTrophy(const RaceResultRow& row, RaceData& data);

// The trophy of a place in the standings counted from 0.
uint32_t TrophyOfStanding(std::size_t standing);
