/*
 * Routes the race's events to the rules task of the running race mode, and builds that task for a
 * mode. Each RaceRulesTask records itself as current when it is constructed, and clears that
 * record when it is destroyed if it still holds it. The Dispatch functions look it up and hand
 * events to its virtual handlers; without one, they ask the race flow to keep the message. Lap and
 * race-over events also go to the progress system and to run report lines. MakeRaceRulesTask fills
 * the playlist's players, picks the mode's task and installs the session's lap policies.
 */
#include "game/states/race_flow/race_rules_task.h"

#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/app/track_management_system.h"
#include "game/frontend/race_settings.h"
#include "game/race/systems/progress_system.h"
#include "game/session/game/network_race.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_bookkeeping.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_messages_before_start.h"
#include "game/states/race_rules/championship_points.h"
#include "game/states/race_rules/elimination.h"
#include "game/states/race_rules/hot_spot.h"
#include "game/states/race_rules/race_lap_policy.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/standard_race_clock_task.h"
#include "game/states/race_rules/time_trial_race_clock_task.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

namespace {

RaceRulesTask*& CurrentRules()
{
    // A plain pointer, so it never keeps a task alive; the task's destructor is what clears it.
    static RaceRulesTask* current = nullptr;
    return current;
}

void ReportLap(const LapReport& report)
{
    const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
    if (progress == nullptr)
        return;
    for (const ProgressEntry& entry : progress->Entries()) {
        // Only the first entry with the report's player key is reported, and with no match no line
        // is written. DispatchLapInfo calls this after the progress system has taken the lap info.
        if (entry.playerKey == report.playerKey) {
            ReportRun("race lap: %s %s lap %d %s", RunReportText(entry.playerName).c_str(), entry.recordName.c_str(),
                      report.lapsDone, RunReportTime(entry.lastLapTime).c_str());
            return;
        }
    }
}

void ReportRaceOverRecords(const RaceOver& message)
{
    ProgressSystem* progress = Progress();
    // Only online playlists get these lines; a record whose player has no running entry here gets
    // none.
    if (progress == nullptr || PlaylistGameType() != kGameTypeOnline)
        return;
    for (const RaceOverRecord& record : message.records) {
        if (const ProgressEntry* entry = FindRunningEntryOfSessionPlayer(*progress, record.sessionPlayerId))
            ReportRun("race over: %s %s running at lap %d", RunReportText(entry->playerName).c_str(),
                      entry->recordName.c_str(), record.progressLap);
    }
}

// The hot-spot race's spots as its host drew them, over the track's positions, and its players.
std::shared_ptr<RaceRulesTask> MakeHotSpotTask(GameState& state)
{
    RaceData& data = *state.GetRaceData();
    data.hotSpotIndexes = GetNetworkRace().hotSpots;
    // The count is set from the copied indexes before CollectHotSpotPlayers runs over the race
    // data; without a track management system the task gets no positions.
    data.hotSpotCount = int32_t(data.hotSpotIndexes.size());
    CollectHotSpotPlayers(data);
    const std::shared_ptr<TrackManagementSystem> track = RaceSystem<TrackManagementSystem>();
    return std::make_shared<HotSpotTask>(state, track != nullptr ? track->HotSpotPositions : std::vector<float3>());
}

}  // namespace

RaceRulesTask::RaceRulesTask(GameState& state, bool setsRaceRunning) : m_state(state), m_setsRaceRunning(setsRaceRunning)
{
    cPRGame* game = cPRGame::Instance();
    if (m_setsRaceRunning && game != nullptr)
        game->RaceRunning = true;
    // The newest task becomes current even if an older one still lives.
    CurrentRules() = this;
}

RaceRulesTask::~RaceRulesTask()
{
    cPRGame* game = cPRGame::Instance();
    if (m_setsRaceRunning && game != nullptr)
        game->RaceRunning = false;
    // Clears the record only if no newer task has replaced it, so destroying an older task never
    // hides a newer one.
    if (CurrentRules() == this)
        CurrentRules() = nullptr;
}

RaceRulesTask* RaceRulesTask::Current()
{
    return CurrentRules();
}

uint32_t RaceRulesTask::Execute()
{
    const float dt = StateFrameTime();
    const cPRGame* game = cPRGame::Instance();
    const bool leaderboardError = game != nullptr && game->LeaderboardError;
    // When RunFinishCountdown returns false the tick ends here, and neither the progress system
    // nor the mode's rules run; otherwise both use this same frame time.
    if (!m_state.GetRaceData()->RunFinishCountdown(dt, leaderboardError))
        return kTaskGoOn;
    if (const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName)))
        progress->Update();
    RunRules(dt);
    return kTaskGoOn;
}

std::shared_ptr<RaceRulesTask> MakeRaceRulesTask(GameState& state, uint32_t raceMode)
{
    // Runs before the mode is checked, so it also happens for an unknown mode, which then returns
    // null without installing any lap policies.
    FillPlaylistPlayers();
    std::shared_ptr<RaceRulesTask> rules;
    switch (raceMode) {
    case kRaceModeStandard: rules = std::make_shared<StandardRaceClockTask>(state); break;
    case kRaceModeElimination: rules = std::make_shared<EliminationTask>(state); break;
    case kRaceModeTimeTrial: rules = std::make_shared<TimeTrialRaceClockTask>(state); break;
    case kRaceModeHotSpot: rules = MakeHotSpotTask(state); break;
    default: return nullptr;
    }
    // Without a current session the task is still returned, with no lap policies installed.
    if (const std::shared_ptr<PeerSession> session = CurrentRaceSession())
        InstallRaceLapPolicies(*session);
    return rules;
}

void DispatchLapInfo(const LapInfo& message, int32_t carEntityId)
{
    // The message is kept only when no rules task exists and KeepRaceMessage accepts it. A message
    // it declines still goes to the progress system and on as a completed lap.
    if (RaceRulesTask::Current() == nullptr && KeepRaceMessage(KeptLap{message, carEntityId}))
        return;
    if (const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName)))
        progress->OnLapInfo(message, carEntityId);
    DispatchLapCompleted({carEntityId, message.lapsCompleted});
}

void DispatchLapCompleted(const LapReport& report)
{
    ReportLap(report);
    // A lap is reported even with no rules task; only the handler call needs one.
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->OnLapCompleted(report);
}

void DispatchRaceOver(const RaceOver& message)
{
    RaceRulesTask* rules = RaceRulesTask::Current();
    // As with laps, a race-over message that is not kept is still written to the run report, even
    // with no rules task to take it.
    if (rules == nullptr && KeepRaceMessage(message))
        return;
    ReportRaceOverRecords(message);
    if (rules != nullptr)
        rules->OnRaceOver(message);
}

void DispatchPlayerLeft(const Player& player)
{
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->OnPlayerLeft(player);
    else
        KeepPlayerLeft(player);
}

void DispatchStartElimination()
{
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->OnStartElimination();
    else
        KeepRaceMessage(KeptStartElimination{});
}

void DispatchHotSpotUpdate(const HotSpotUpdate& message)
{
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->OnHotSpotUpdate(message);
    else
        KeepRaceMessage(message);
}

void DispatchEliminateCar(const EliminateCar& message)
{
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->OnEliminateCar(message);
    else
        KeepRaceMessage(message);
}

void DispatchFadeCar(const FadeCar& message)
{
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->OnFadeCar(message);
    else
        KeepRaceMessage(message);
}

void AwardChampionshipPoints()
{
    // Outside a race there is no current task, so no points are awarded.
    if (RaceRulesTask* rules = RaceRulesTask::Current())
        rules->AwardPoints();
}
