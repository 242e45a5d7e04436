/*
 * Builds and logs the result rows of a standard race from the race data's car lists.
 * BuildStandardResults sorts the finishers by race time and the other lists by progress. It then
 * lays out placed rows for finishers and still-running cars, and unplaced rows for cars that left
 * or did not finish. Points come from a clamped index into the points table. ReportResultRows
 * writes one run report line per row.
 */
#include "game/states/race_rules/standard_results.h"

#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The points table entry k, kept within the table; 0 without a table.
int32_t PointsAt(const RaceData& data, int64_t k)
{
    // Without a points table, every row scores 0.
    if (data.pointsTable.empty())
        return 0;
    const int64_t last = int64_t(data.pointsTable.size()) - 1;
    // A k below 0 takes entry 0 and a k past the end takes the last entry. With 10 players k
    // starts at -2, so places 1 to 3 all take entry 0.
    return data.pointsTable[std::size_t(std::clamp<int64_t>(k, 0, last))];
}

bool WasApplied(const std::vector<RaceResultRow>& rows, uint32_t playerKey)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const RaceResultRow& row) { return row.playerKey == playerKey && row.statisticsApplied; });
}

const char* StatusText(uint32_t status)
{
    switch (status) {
    case RaceResultRow::kFinished: return "finished";
    case RaceResultRow::kStillRunning: return "running";
    case RaceResultRow::kLeftSession: return "CNF";
    case RaceResultRow::kDidNotFinish: return "DNF";
    default: return "?";
    }
}

}  // namespace

void SortByProgress(std::vector<RaceProgressRecord>& list)
{
    std::stable_sort(list.begin(), list.end(), IsAheadInProgress);
}

void AppendUnplacedRows(RaceData& data, const std::vector<RaceProgressRecord>& list, uint32_t status)
{
    for (const RaceProgressRecord& entry : list)
        data.resultRows.emplace_back(entry, 0, 0, entry.raceTime, 0.0f, entry.bestLapTime, status, entry.distanceDriven);
}

void BuildStandardResults(RaceData& data, std::vector<RaceProgressRecord>& finished)
{
    // The old rows are kept only to carry their statisticsApplied flags over; clear() puts the
    // moved-from vector into a known empty state.
    const std::vector<RaceResultRow> previous = std::move(data.resultRows);
    data.resultRows.clear();
    std::stable_sort(finished.begin(), finished.end(),
                     [](const RaceProgressRecord& a, const RaceProgressRecord& b) { return a.raceTime < b.raceTime; });
    SortByProgress(data.stillRunningCars);
    SortByProgress(data.didNotFinishCars);
    SortByProgress(data.leftCars);

    // The first finisher takes entry 8 - players: 3 players start at 5, 6 players at 2.
    int64_t k = int64_t(8) - data.playerCount;
    uint32_t place = 1;
    for (const RaceProgressRecord& entry : finished) {
        // `finished` is sorted by time, so front() is the winner and the gap is the seconds behind
        // it.
        const float gap = entry.raceTime - finished.front().raceTime;
        data.resultRows.emplace_back(entry, place++, PointsAt(data, k++), entry.raceTime, gap, entry.bestLapTime,
                                     RaceResultRow::kFinished, entry.distanceDriven);
    }
    for (const RaceProgressRecord& entry : data.stillRunningCars) {
        // With a finisher, running cars are placed behind the finishers; with none, they become
        // unplaced not-finished rows.
        if (!finished.empty())
            data.resultRows.emplace_back(entry, place++, PointsAt(data, k), 0.0f, 0.0f, entry.bestLapTime,
                                         RaceResultRow::kStillRunning, entry.distanceDriven);
        else
            data.resultRows.emplace_back(entry, 0, 0, entry.raceTime, 0.0f, entry.bestLapTime,
                                         RaceResultRow::kDidNotFinish, entry.distanceDriven);
        // k rises for every running car, placed or not.
        ++k;
    }
    AppendUnplacedRows(data, data.leftCars, RaceResultRow::kLeftSession);
    AppendUnplacedRows(data, data.didNotFinishCars, RaceResultRow::kDidNotFinish);
    // A row is marked applied when any old row with the same player key was.
    for (RaceResultRow& row : data.resultRows)
        row.statisticsApplied = WasApplied(previous, row.playerKey);
}

void ReportResultRows(const std::vector<RaceResultRow>& rows, ResultValue value)
{
    for (const RaceResultRow& row : rows) {
        // Unplaced rows (place 0) show "-".
        const std::string place = row.place != 0 ? std::to_string(row.place) : "-";
        // A score is truncated to a whole number.
        const std::string shown = value == ResultValue::kScore ? std::to_string(int32_t(row.raceValue)) + " points"
                                                              : RunReportTime(row.raceValue);
        ReportRun("race result: %s %s %s %s %s %s", place.c_str(), RunReportText(row.displayName).c_str(),
                  row.carName.c_str(), shown.c_str(), RunReportTime(row.bestLap).c_str(), StatusText(row.status));
    }
}
