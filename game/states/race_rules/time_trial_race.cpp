/*
 * Runs the rules of a time trial race. Reported laps post HUD notices and session-best medal
 * announcements. A car leaves the race by finishing its laps, through a race-over record, or when
 * its player leaves. Each way out copies the progress entry into the finished, not-finished or
 * left list and then rebuilds the result rows. A single-player race shows one row and records the
 * run's medal, campaign grade and statistics once per player; other races rank finishers by best
 * lap and pay playlist points only once the results are complete.
 */
#include "game/states/race_rules/time_trial_race.h"

#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_race_ai.h"
#include "game/race/systems/progress_system.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_bookkeeping.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_rules/championship_points.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/standard_race.h"
#include "game/states/race_rules/standard_results.h"
#include "game/states/race_rules/time_trial_medals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The medal a session best earns by the progress entry's medal flags, with its status text.
struct EarnedMedal {
    int32_t medal;
    const char* text;
};

const EarnedMedal* MedalOf(const ProgressEntry& entry)
{
    // Gold is checked before silver and bronze, so a run with laps within several limits earns the
    // best medal.
    static const EarnedMedal kMedals[3] = {
        {kMedalGold, "S_POST_RACE_GOLD"}, {kMedalSilver, "S_POST_RACE_SILVER"}, {kMedalBronze, "S_POST_RACE_BRONZE"}};
    if (entry.lapsWithinGoldTime > 0)
        return &kMedals[0];
    if (entry.lapsWithinSilverTime > 0)
        return &kMedals[1];
    if (entry.lapsWithinBronzeTime > 0)
        return &kMedals[2];
    return nullptr;
}

// The grade of a best lap for the campaign: 1 gold, 2 silver, 3 bronze, else 4.
int32_t GradeOf(float bestLap, const float (&limits)[3])
{
    // Limits run gold, silver, bronze: with limits 60, 70, 80, a 72 s lap gets grade 3.
    for (int32_t medal = 0; medal < 3; ++medal) {
        if (bestLap <= limits[medal])
            return medal + 1;
    }
    return 4;
}

// The current player's stored best time is beaten by the entry's best lap (or there is none).
bool IsNewRecord(const ProgressEntry& entry)
{
    const PlayerStatsRecord* current = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    // No current player record counts as a new record.
    return current == nullptr || current->IsNewBestTime(entry.bestLapTime);
}

// The lap's score gain to the player's record, and the lap as its finished time.
void RecordLap(uint32_t playerKey, float lap)
{
    PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(playerKey);
    if (record == nullptr)
        return;
    ScoreTimeTrialLap(*record, lap);
}

bool IsFasterLap(const RaceProgressRecord& a, const RaceProgressRecord& b)
{
    return a.bestLapTime < b.bestLapTime;
}

}  // namespace

void TimeTrialRace::Tick(float dt)
{
    // The clock runs down on every tick. Too few humans or an expired clock ends the race, and
    // EndRace ignores a second call in the same tick.
    m_data.timeLeft -= dt;
    if (m_data.activeHumans < m_data.humansNeeded)
        EndRace();
    if (m_data.timeLeft <= 0.0f)
        EndRace();
}

void TimeTrialRace::OnLapCompleted(const LapReport& report)
{
    ProgressSystem* progress = Progress();
    ProgressEntry* entry = progress != nullptr ? FindRunningEntry(*progress, report.playerKey) : nullptr;
    if (entry == nullptr)
        return;
    if (IsHumanDriven(*entry->car)) {
        // Read before the lap is scored, against the best time stored so far.
        const bool newRecord = IsNewRecord(*entry);
        // With 3 laps, the notice comes when lap 2 is reported.
        if (m_data.lapCount == report.lapsDone + 1)
            PostHudStatus("S_FINALLAP_HUD");
        // A player's first report sees FLT_MAX, so the first lap always counts as an improvement.
        const auto seen = m_sessionBest.try_emplace(entry->playerKey, FLT_MAX).first;
        // Compares the lap with the session best from before this report; the next line then
        // stores the entry's best lap.
        const bool improved = entry->lastLapTime < seen->second;
        seen->second = std::min(seen->second, entry->bestLapTime);
        // Announced only when the lap just driven is the entry's best lap and beats its previous
        // best.
        if (improved && entry->lastLapTime == entry->bestLapTime && entry->lastLapTime < entry->previousBestLapTime)
            AnnounceSessionBest(*entry, newRecord);
    }
    // A car that has driven all its laps leaves the race as finished.
    if (report.lapsDone >= m_data.lapCount)
        TakeOut(*entry, true, m_data.didNotFinishCars);
}

void TimeTrialRace::AnnounceSessionBest(const ProgressEntry& entry, bool newRecord)
{
    const float lap = entry.lastLapTime;
    if (newRecord) {
        RecordLap(uint32_t(entry.playerKey), lap);
        PostHudStatus(TextWithLapTime("S_TIME_TRIAL_PERSONAL", lap));
    }
    if (const EarnedMedal* medal = MedalOf(entry)) {
        PulseMedalIcon(medal->medal);
        PostHudStatus(TextWithLapTime(medal->text, lap));
    }
}

void TimeTrialRace::TakeOut(ProgressEntry& entry, bool finished, std::vector<RaceProgressRecord>& notFinished)
{
    CarBody& car = *entry.car;
    // A human car lowers the humans count, and a local one is handed to the race AI.
    if (IsHumanDriven(car)) {
        m_data.activeHumans -= 1;
        if (IsLocalPlayerCar(car))
            GiveCarRaceAi(car);
    }
    const RaceProgressRecord record = RecordOfEntry(entry);
    // Finished runs also join finishedCars by car id; others go into the list passed in.
    if (finished) {
        m_finished.push_back(record);
        m_data.finishedCars.push_back(record.carId);
    } else {
        notFinished.push_back(record);
    }
    // RecordFinish is told of every car taken out, finished or not.
    if (ProgressSystem* progress = Progress())
        progress->RecordFinish(car);
    BuildResults();
}

void TimeTrialRace::OnRaceOver(const RaceOver& message)
{
    ProgressSystem* progress = Progress();
    if (progress == nullptr)
        return;
    for (const RaceOverRecord& report : message.records) {
        // Records with a non-finite best lap or segment distance are skipped before any entry
        // changes.
        if (!std::isfinite(report.bestLap) || !std::isfinite(report.segmentDistance))
            continue;
        ProgressEntry* entry = FindRunningEntryOfSessionPlayer(*progress, report.sessionPlayerId);
        if (entry == nullptr)
            continue;
        // The reported lap, segment and distance replace the local progress.
        entry->lapsCompleted = entry->reportedLaps = report.progressLap;
        entry->place.pointIndex = report.segment;
        entry->place.stepFraction = report.segmentDistance;
        // A car still on lap 0 keeps its own best lap and is taken out as not finished.
        if (report.progressLap != 0)
            entry->bestLapTime = report.bestLap;
        TakeOut(*entry, report.progressLap != 0, m_data.didNotFinishCars);
    }
}

void TimeTrialRace::OnPlayerLeft(const Player& player)
{
    // Players removed with a lost online session change nothing.
    if (OnlineSessionGone())
        return;
    ProgressSystem* progress = Progress();
    ProgressEntry* entry = progress != nullptr ? FindRunningEntryOf(*progress, player) : nullptr;
    if (entry == nullptr)
        return;
    // Unlike TakeOut, leaving does not hand a local car to the AI.
    if (IsHumanDriven(*entry->car))
        m_data.activeHumans -= 1;
    const RaceProgressRecord record = RecordOfEntry(*entry);
    // A player with a completed lap has a best lap and counts as a finisher; one without goes to
    // the left list.
    if (entry->lapsCompleted != 0) {
        m_finished.push_back(record);
        m_data.finishedCars.push_back(record.carId);
    } else {
        m_data.leftCars.push_back(record);
    }
    // progress is not null here, because the entry was found through it.
    progress->RecordFinish(*entry->car);
    BuildResults();
}

void TimeTrialRace::EndRace()
{
    // Only the first call announces the end and routes the race-over records.
    if (m_data.raceFinished != 0)
        return;
    AnnounceRaceEnd();
    RouteRaceOverOfLocalCars();
    m_data.raceFinished = 1;
}

void TimeTrialRace::BuildResults()
{
    if (PlaylistGameType() == kGameTypeSingle)
        BuildResultsSingle();
    else
        BuildResultsOnline();
}

void TimeTrialRace::BuildResultsSingle()
{
    m_data.resultRows.clear();
    // With no finisher, the row is the first not-finished run, shown with no times.
    if (m_finished.empty()) {
        if (!m_data.didNotFinishCars.empty()) {
            const RaceProgressRecord& run = m_data.didNotFinishCars.front();
            m_data.resultRows.emplace_back(run, 0, 0, 0.0f, 0.0f, 0.0f, RaceResultRow::kDidNotFinish, run.distanceDriven);
        }
    } else {
        const RaceProgressRecord& run = m_finished.front();
        // Medal, campaign and statistics recording happen once per player, however often the rows
        // are rebuilt.
        RecordSingleRun(run);
        m_data.resultRows.emplace_back(run, 0, 0, 0.0f, 0.0f, run.bestLapTime, RaceResultRow::kFinished,
                                       run.distanceDriven);
    }
    // The results go to the run report once.
    if (!m_resultsReported && !m_data.resultRows.empty()) {
        m_resultsReported = true;
        ReportResultRows(m_data.resultRows);
    }
    SortPlaylistPlayers();
    if (cCampaignManager* campaign = cCampaignManager::Instance())
        campaign->FinishPendingChampionship();
    CloseStatistics();
}

void TimeTrialRace::RecordSingleRun(const RaceProgressRecord& run)
{
    // A player key that is already recorded returns here.
    if (!m_recorded.insert(run.playerKey).second)
        return;
    RecordTimeTrialMedal(run, m_data);
    const PlayerStatsRecord* current = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    // The campaign is told only of the current player's run, with its grade and best lap.
    if (current != nullptr && current->playerId == run.playerKey) {
        if (cCampaignManager* campaign = cCampaignManager::Instance())
            campaign->OnRaceFinished(GradeOf(run.bestLapTime, m_data.timeTrialLimits), run.bestLapTime);
    }
    // A separate row that holds the race time feeds the statistics; the shown row keeps only the
    // best lap.
    RaceResultRow statistics(run, 0, 0, run.raceTime, 0.0f, run.bestLapTime, RaceResultRow::kFinished,
                             run.distanceDriven);
    ApplyRowStatistics(statistics);
}

void TimeTrialRace::BuildResultsOnline()
{
    // Complete results that are already built are not rebuilt, so points and laps are not paid
    // again.
    if (m_data.ResultsComplete() && !m_data.resultRows.empty())
        return;
    m_data.resultRows.clear();
    std::stable_sort(m_finished.begin(), m_finished.end(), IsFasterLap);
    SortByProgress(m_data.didNotFinishCars);
    SortByProgress(m_data.leftCars);
    uint32_t place = 1;
    for (const RaceProgressRecord& run : m_finished) {
        // The gap is the seconds of best lap behind the fastest finisher.
        m_data.resultRows.emplace_back(run, place, m_data.PointsForPlace(place), run.raceTime,
                                       run.bestLapTime - m_finished.front().bestLapTime, run.bestLapTime,
                                       RaceResultRow::kFinished, run.distanceDriven);
        ++place;
    }
    AppendUnplacedRows(m_data, m_data.leftCars, RaceResultRow::kLeftSession);
    AppendUnplacedRows(m_data, m_data.didNotFinishCars, RaceResultRow::kDidNotFinish);
    // Until the results are complete, the rows are shown without points being paid.
    if (!m_data.ResultsComplete())
        return;
    ReportResultRows(m_data.resultRows);
    for (const RaceResultRow& row : m_data.resultRows) {
        // Finished rows come first, so the first row with another status ends the payout.
        if (row.status != RaceResultRow::kFinished)
            break;
        AwardPlaylistPoints(row);
        RecordLap(row.playerKey, row.bestLap);
    }
    SortPlaylistPlayers();
    SettleStandings(m_data.resultRows);
    m_data.resultsFinal = 1;
    CloseStatistics();
}

void TimeTrialRace::CloseStatistics()
{
    // The race statistics close on every call; the recorder's FinishRace runs only once.
    CloseRaceStatistics();
    if (m_statisticsClosed)
        return;
    m_statisticsClosed = true;
    GameStatsRecorder::Get().FinishRace();
}
