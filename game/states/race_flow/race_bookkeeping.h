#pragma once
// The bookkeeping that the race modes share when a race's results are final: the achievement
// events of the race and of its results, and the closing of the race's statistics; and the
// hot-spot race's list of players. Main thread only.

struct RaceData;

// Achievement events (value 0) for the achievements 4, 5, 6, 7 and 11 of the game's achievement
// table, in this order: the results' achievements.
void PostResultsAchievementEvents();

// After a race's results are final: achievement events for the achievements 0, 2, 3, 8, 9 and 10
// of the table, in this order, and the game's leaderboard-error flag cleared.
void CloseRaceStatistics();

// The race data's hot-spot players: one per car, in entity order, still driving with no spot
// reached and one zero score per spot of the race; names from the car's session player. The
// players who left before the race started (its leftCars at the start) have left: their cars'
// players, and after them one player for each of them without a car.
void CollectHotSpotPlayers(RaceData& race);
