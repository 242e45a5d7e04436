#pragma once
// Championship points and the statistics of a race's results. A points pass hands each row's
// points to the playlist player with the row's key: the points a player was given for this race
// before are taken off first, so a second pass leaves the standings as the first left them. The
// row's statistics (scores, races, points, podiums, wins, time and distance, per circuit, mode
// and car) go to its player's record once: the row's statisticsApplied flag stops a second pass.
// A row without a playlist player or record changes nothing there. Main thread only.

#include "game/states/game_state.h"

#include <vector>

// The row's points to the playlist player with its key, its place as the last place.
void AwardPlaylistPoints(const RaceResultRow& row);
// The row's statistics to its player's record, unless the row's statisticsApplied flag says they
// went there already.
void ApplyRowStatistics(RaceResultRow& row);

// The rows of human players (a statistics record whose player is not a computer driver) when
// `humans`, else the others.
void AwardPointsPass(std::vector<RaceResultRow>& rows, bool humans);

// Orders the playlist players by championship points, the leader first; equal points keep order.
void SortPlaylistPlayers();

// The sorted standings hold the current race's points. In a playlist of several races they go to
// the run report, one line per player in standings order with its points and what this race gave
// it, named as in `rows` ("campaign C1E1 standings ..." in a campaign event, else "championship
// standings ..."); a campaign championship whose last race was run is recorded with them.
void SettleStandings(const std::vector<RaceResultRow>& rows);

// Before the playlist's first race: one playlist player per car entity, in entity order, keyed
// by the car's id; nothing once the players are filled.
void FillPlaylistPlayers();
