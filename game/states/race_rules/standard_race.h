#pragma once
// StandardRace: the rules of a standard race (mode 0) on the race record. The clock counts the
// time left down; the first human to finish while others still drive cuts it to 30 s. The race
// ends when the time runs out, when the humans still driving drop below those needed, or, online,
// when the wait after the first finish runs out. A car leaves the running cars once, into one of
// the record's lists (finished, still running at the end, left); the results are rebuilt at each
// such change. At the end this machine tells the host which of its own cars were still running
// (RaceOver). The race ends once: a second end in the same tick does nothing. Reports for cars
// not running are ignored. A car of another machine that finishes there after this machine's race
// ended (its machine's race ran on longer) still finishes here, as every machine's table lists it.
// A player who leaves keeps a row that its machine's RaceOver gave it; the players that an online
// race's lost session takes with it have not left (OnlineSessionGone). Main thread only.

#include "game/states/game_state.h"
#include "game/states/race_flow/race_rules_task.h"

#include <vector>

struct ProgressEntry;

class StandardRace {
public:
    static constexpr float kTimeLeftAfterFirstFinish = 30.0f;

    explicit StandardRace(RaceData& data) : m_data(data) {}

    // One tick of the clock while the race runs, after the progress system's update.
    void Tick(float dt);
    void OnLapCompleted(const LapReport& report);
    void OnRaceOver(const RaceOver& message);
    void OnPlayerLeft(const Player& player);
    void EndRace();
    // Rebuilds the results table; the first complete table after the race's end goes to the run
    // report, one line per row.
    void BuildResults();
    // Once per race: the rows' points and statistics, the standings, at a championship's end
    // the trophies and the results' achievements, the race's statistics closed.
    void AwardPoints();

    const std::vector<RaceProgressRecord>& FinishedCars() const { return m_finished; }

private:
    void Finish(ProgressEntry& entry, bool human);
    // The race statistics are closed (with the race's achievement events) at the race's end and
    // never again.
    void CloseStatistics();

    RaceData& m_data;
    // The finishers' progress copies; the record's finishedCars keeps their ids in order.
    std::vector<RaceProgressRecord> m_finished;
    bool m_pointsAwarded = false;
    bool m_statisticsClosed = false;
    bool m_resultsReported = false;
};

// A copy of the progress entry for the record's lists.
RaceProgressRecord RecordOfEntry(const ProgressEntry& entry);

// An online race whose session this machine no longer has (lost, or left): the players that the
// closing session removes have not left the race, which is over for this machine alone, and no
// results are made of their going.
bool OnlineSessionGone();
