#pragma once
// The results table of a standard race, built from the race record's lists: the finishers by race
// time, then the cars still running when the race ended by progress, then the players who left
// and the cars that did not finish. Points go to the finished and still-running rows from the
// race's points table, the first row of a race of N players taking entry 8 - N. When nobody
// finished, the cars still running get neither place nor points and count as not finished.
// A row keeps its statisticsApplied flag across rebuilds (rows are matched by player key).

#include "game/states/game_state.h"

#include <vector>

// `finished`: the finishers' progress copies, in any order (sorted in place, like the lists).
void BuildStandardResults(RaceData& data, std::vector<RaceProgressRecord>& finished);

// Orders the list by progress, the car furthest ahead first; equal progress keeps order.
void SortByProgress(std::vector<RaceProgressRecord>& list);
// One row per entry with the status, without place or points: race time, best lap and distance
// kept.
void AppendUnplacedRows(RaceData& data, const std::vector<RaceProgressRecord>& list, uint32_t status);

// What a row's race value holds: a race time, or a hot-spot race's score.
enum class ResultValue { kTime, kScore };

// Writes one run report line per row: place ("-" for a row without one), name, car, race time (or
// "<score> points"), best lap and status.
void ReportResultRows(const std::vector<RaceResultRow>& rows, ResultValue value = ResultValue::kTime);
