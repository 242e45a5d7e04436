#pragma once
// TimeTrialRace: the rules of a time trial (mode 2) on the race record: laps against the clock
// in which the best lap counts. The clock ends the run when its time runs out (or the lead player
// finishes early) or when the humans still driving drop below those needed. A new session best
// of a human is announced on the HUD: a new personal record, and the medal it earns with its
// icon pulsing; a lap that only ties the car's best is none. A car leaves the running cars once,
// into the finished, the not-finished or the left list; the results are rebuilt at each change. At the end this machine tells the host
// which of its own cars were still running (RaceOver), whose answer places them. A player who
// leaves counts as finished with a lap done, else as left; the players that an online race's lost
// session takes with it have not left (OnlineSessionGone).
//
// Results: a single-player run shows one row, its player's medal and statistics recorded once;
// any other game type ranks the finished cars by best lap, and once the table holds every player
// it is final: points and times go to the players once and the table is not rebuilt. Main
// thread only.

#include "game/states/game_state.h"
#include "game/states/race_flow/race_rules_task.h"

#include <map>
#include <set>
#include <vector>

struct ProgressEntry;

class TimeTrialRace {
public:
    explicit TimeTrialRace(RaceData& data) : m_data(data) {}

    // One tick of the clock while the race runs, after the progress system's update.
    void Tick(float dt);
    void OnLapCompleted(const LapReport& report);
    void OnRaceOver(const RaceOver& message);
    void OnPlayerLeft(const Player& player);
    void EndRace();
    void BuildResults();

private:
    void AnnounceSessionBest(const ProgressEntry& entry, bool newRecord);
    // The car leaves the running cars for the finished list or `notFinished`.
    void TakeOut(ProgressEntry& entry, bool finished, std::vector<RaceProgressRecord>& notFinished);
    void BuildResultsSingle();
    void BuildResultsOnline();
    void RecordSingleRun(const RaceProgressRecord& run);
    void CloseStatistics();

    RaceData& m_data;
    // The finishers' progress copies; the record's finishedCars keeps their ids in order.
    std::vector<RaceProgressRecord> m_finished;
    // The best lap each car had when it last reported one, by player key: a lap that only ties
    // it is no new session best.
    std::map<int32_t, float> m_sessionBest;
    // The players whose single-player run is recorded.
    std::set<uint32_t> m_recorded;
    bool m_statisticsClosed = false;
    bool m_resultsReported = false;
};
