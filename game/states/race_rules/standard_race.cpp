/*
 * Runs a standard race's rules over the shared RaceData record. Tick counts the clock down and
 * ends the race when time runs out, when too few humans still drive, or when an online finish wait
 * expires. Lap reports drive the final-lap notice and finishing, RaceOver messages from other
 * machines add their still-running cars, and a player leaving moves the car to the left list. Each
 * such change calls BuildResults, which rebuilds the table and reports it once the race has ended
 * and the table is complete. Flags on the record and the object make EndRace, AwardPoints and the
 * statistics closing run once.
 */
#include "game/states/race_rules/standard_race.h"

#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_race_ai.h"
#include "game/race/systems/progress_system.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_bookkeeping.h"
#include "game/states/race_rules/championship_points.h"
#include "game/states/race_rules/championship_trophies.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/standard_results.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void RemoveCar(std::vector<RaceProgressRecord>& list, uint32_t carId)
{
    // Removes every record of the car, so duplicates cannot survive in the list.
    std::erase_if(list, [&](const RaceProgressRecord& record) { return record.carId == carId; });
}

bool ListsCar(const std::vector<RaceProgressRecord>& list, uint32_t carId)
{
    return std::any_of(list.begin(), list.end(), [&](const RaceProgressRecord& record) { return record.carId == carId; });
}

// A human's lap in a single-player race that beats the player's best time (or sets the first).
void RecordPersonalBest(const ProgressEntry& entry)
{
    PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(uint32_t(entry.playerKey));
    if (record == nullptr)
        return;
    if (!record->IsNewBestTime(entry.bestLapTime))
        return;
    // The score takes the entry's best lap, while the HUD line below shows the last lap's time.
    ScoreTimeTrialLap(*record, entry.bestLapTime);
    // A last lap time that is negative, NaN or at least kMaxTime scores but posts no line.
    if (entry.lastLapTime >= 0.0f && entry.lastLapTime < ProgressSystem::kMaxTime)
        PostHudStatus(TextWithLapTime("S_TIME_TRIAL_PERSONAL", entry.lastLapTime));
}

}  // namespace

RaceProgressRecord RecordOfEntry(const ProgressEntry& entry)
{
    RaceProgressRecord record;
    // An entry without a car falls back to its player key as the car id.
    record.carId = entry.car != nullptr ? entry.car->Id() : uint32_t(entry.playerKey);
    record.playerKey = uint32_t(entry.playerKey);
    record.displayName = entry.playerName;
    record.carName = entry.recordName;
    record.lapsCompleted = entry.lapsCompleted;
    record.reportedLaps = entry.reportedLaps;
    record.segment = entry.place.pointIndex;
    record.segmentDistance = entry.place.stepFraction;
    record.place = entry.position;
    record.lapTime = entry.lapTime;
    record.bestLapTime = entry.bestLapTime;
    record.previousBestLapTime = entry.previousBestLapTime;
    record.lastLapTime = entry.lastLapTime;
    record.raceTime = entry.raceTime;
    record.distanceDriven = entry.distanceDriven;
    return record;
}

bool OnlineSessionGone()
{
    // Only an online race without a session counts; offline races and online races with a session
    // return false.
    return PlaylistGameType() == kGameTypeOnline && CurrentRaceSession() == nullptr;
}

void StandardRace::Tick(float dt)
{
    // Several end conditions can hold in one tick; EndRace returns at once after the first,
    // because it sets raceFinished.
    m_data.timeLeft -= dt;
    // Checked every tick, so the race ends as soon as a finish or a leave drops the active humans
    // below those needed.
    if (m_data.activeHumans < m_data.humansNeeded)
        EndRace();
    if (m_data.finishWaitActive != 0) {
        // The finish wait runs down only after Finish has set finishWaitActive, which happens only
        // online.
        m_data.finishWait -= dt;
        if (m_data.finishWait <= 0.0f)
            EndRace();
    }
    if (m_data.timeLeft <= 0.0f)
        EndRace();
}

void StandardRace::OnLapCompleted(const LapReport& report)
{
    ProgressSystem* progress = Progress();
    ProgressEntry* entry = progress != nullptr ? FindRunningEntry(*progress, report.playerKey) : nullptr;
    if (entry == nullptr)
        return;
    // FindRunningEntry only returns entries with a car, so the car can be dereferenced here.
    const bool human = IsHumanDriven(*entry->car);
    const bool single = PlaylistGameType() == kGameTypeSingle;
    if (single && human)
        RecordPersonalBest(*entry);
    // The reported lap starts the last one: with 3 laps, lapsDone 2 matches, pits are closed, and
    // a single-player human gets the final-lap line.
    if (m_data.lapCount == report.lapsDone + 1) {
        entry->car->pitsAllowed = 0;
        if (single && human)
            PostHudStatus("S_FINALLAP_HUD");
    } else if (report.lapsDone >= m_data.lapCount) {
        Finish(*entry, human);
    }
}

void StandardRace::Finish(ProgressEntry& entry, bool human)
{
    if (PlaylistGameType() == kGameTypeOnline)
        m_data.finishWaitActive = 1;
    CarBody& car = *entry.car;
    if (human) {
        // The human is counted out, and a local human's car is handed to the race AI so that it
        // keeps driving.
        m_data.activeHumans -= 1;
        if (IsLocalPlayerCar(car))
            GiveCarRaceAi(car);
        // The clock is cut only while other humans still drive: 70 s left becomes 30, 20 s left
        // stays 20, and the last human to finish cuts nothing.
        if (m_data.activeHumans > 0 && m_data.timeLeft > kTimeLeftAfterFirstFinish)
            m_data.timeLeft = kTimeLeftAfterFirstFinish;
    }
    // The record is copied before RecordFinish, so it holds the entry as the finishing lap left
    // it.
    const RaceProgressRecord record = RecordOfEntry(entry);
    m_finished.push_back(record);
    m_data.finishedCars.push_back(record.carId);
    // Removing the car from the other lists keeps it in the finished list alone.
    RemoveCar(m_data.stillRunningCars, record.carId);
    RemoveCar(m_data.didNotFinishCars, record.carId);
    RemoveCar(m_data.leftCars, record.carId);
    if (ProgressSystem* progress = Progress())
        progress->RecordFinish(car);
    BuildResults();
}

void StandardRace::OnRaceOver(const RaceOver& message)
{
    ProgressSystem* progress = Progress();
    if (progress == nullptr)
        return;
    for (const RaceOverRecord& report : message.records) {
        // Records with a non-finite best lap or distance are skipped.
        if (!std::isfinite(report.bestLap) || !std::isfinite(report.segmentDistance))
            continue;
        ProgressEntry* entry = FindRunningEntryOfSessionPlayer(*progress, report.sessionPlayerId);
        // Unknown players are skipped, and so are cars already listed still running, so a repeated
        // RaceOver counts a human out only once.
        if (entry == nullptr || ListsCar(m_data.stillRunningCars, entry->car->Id()))
            continue;
        if (IsHumanDriven(*entry->car)) {
            m_data.activeHumans -= 1;
            if (IsLocalPlayerCar(*entry->car))
                GiveCarRaceAi(*entry->car);
        }
        RaceProgressRecord record = RecordOfEntry(*entry);
        // The reporting machine's laps, position and best lap replace what this machine's entry
        // holds.
        record.lapsCompleted = record.reportedLaps = report.progressLap;
        record.segment = report.segment;
        record.segmentDistance = report.segmentDistance;
        record.bestLapTime = report.bestLap;
        m_data.stillRunningCars.push_back(record);
    }
    BuildResults();
}

void StandardRace::OnPlayerLeft(const Player& player)
{
    // When an online race's session is gone, a player's removal is not a leave and changes
    // nothing.
    if (OnlineSessionGone())
        return;
    ProgressSystem* progress = Progress();
    ProgressEntry* entry = progress != nullptr ? FindRunningEntryOf(*progress, player) : nullptr;
    if (entry == nullptr)
        return;
    CarBody& car = *entry->car;
    // A car that its own machine's RaceOver listed running keeps that row, and its human was
    // counted out then.
    if (!ListsCar(m_data.stillRunningCars, car.Id())) {
        if (IsHumanDriven(car))
            m_data.activeHumans -= 1;
        m_data.leftCars.push_back(RecordOfEntry(*entry));
    }
    progress->RecordFinish(car);
    BuildResults();
}

void StandardRace::EndRace()
{
    if (m_data.raceFinished != 0)
        return;
    AnnounceRaceEnd();
    // The local cars' RaceOver goes out before raceFinished is set; the guard above already stops
    // a second send.
    RouteRaceOverOfLocalCars();
    // BuildResults reports a table only when raceFinished is set, so the flag must come before it.
    m_data.raceFinished = 1;
    BuildResults();
    CloseStatistics();
}

void StandardRace::BuildResults()
{
    BuildStandardResults(m_data, m_finished);
    // m_resultsReported keeps the run report to the first complete table after the end.
    if (!m_resultsReported && m_data.raceFinished != 0 && m_data.ResultsComplete()) {
        m_resultsReported = true;
        ReportResultRows(m_data.resultRows);
    }
}

void StandardRace::AwardPoints()
{
    if (m_pointsAwarded)
        return;
    m_pointsAwarded = true;
    AwardPointsPass(m_data.resultRows, true);
    AwardPointsPass(m_data.resultRows, false);
    // The results are marked final before the playlist players are sorted and the standings
    // settled.
    m_data.resultsFinal = 1;
    SortPlaylistPlayers();
    SettleStandings(m_data.resultRows);
    AwardChampionshipTrophies(m_data);
    // EndRace has normally closed the statistics already, so this call then only clears the
    // leaderboard error.
    CloseStatistics();
}

void StandardRace::CloseStatistics()
{
    // The leaderboard error is cleared on every call, before the once-only guard.
    if (cPRGame* game = cPRGame::Instance())
        game->LeaderboardError = false;
    if (m_statisticsClosed)
        return;
    m_statisticsClosed = true;
    CloseRaceStatistics();
    GameStatsRecorder::Get().FinishRace();
}
