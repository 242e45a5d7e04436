/*
 * Builds the task lists of the race flow's five runners: entry, loading, fly-by, countdown and
 * race. Each is pushed onto the game state by its Push function, built from the current task list.
 * Each runner's constructor does its one-off work, such as music cues, pausing, presence, race
 * view, camera count or race data, and then fills its own list with steps in the order they run.
 * The race runner also starts the race data from the session and the messages kept before the
 * start, lists the cars left out, and adds the mode's rules task so race events reach it. Helpers
 * derive effect importance and countdown camera counts from the local peer's slot players.
 */
#include "game/states/race_flow/race_runners.h"

#include "engine/effects/effect_server.h"
#include "game/app/car_global_parameters.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/unlock_manager.h"
#include "game/race/race_camera_set.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/race/systems/progress_system.h"
#include "game/session/peer_session.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/pause/pause_menu_control_manager.h"
#include "game/states/race_flow/countdown_steps.h"
#include "game/states/race_flow/fly_by_steps.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_input_steps.h"
#include "game/states/race_flow/race_loading_steps.h"
#include "game/states/race_flow/race_messages_before_start.h"
#include "game/states/race_flow/race_presence.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/states/race_flow/race_steps.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// These cue numbers are passed to RequestMusicCue: the entry and fly-by runners use the preview
// cue, the countdown uses the start cue and the race runner uses the race cue.
constexpr int32_t kPreviewMusic = 2;
constexpr int32_t kRaceStartMusic = 3;
constexpr int32_t kRaceMusic = 4;

// The session's watch before the race runs: it leaves the cars alone.
void AddSessionWatch(TaskList& list, GameState& state)
{
    // kSkip keeps the watch from updating cars during the fly-by and countdown; the race runner
    // adds its watch without this argument.
    list.Add(std::make_shared<RaceSessionWatchStep>(state.GetRaceData(), RaceSessionWatchStep::eCarUpdate::kSkip));
}

// The race's HUD as a step of the list; nothing without one.
void AddHud(TaskList& list, GameState& state)
{
    if (state.hudControlManager != nullptr)
        list.Add(state.hudControlManager);
}

template <class Runner>
void Push(GameState& state)
{
    // Each runner is built from the current task list and the game state before it is pushed.
    state.PushRunner(std::make_shared<Runner>(*state.CurrentTaskList(), state));
}

int32_t EffectImportanceFor(uint32_t localPlayers)
{
    // One player gives 100, two give 500, three or four give 1000; zero or more than four give 0.
    switch (localPlayers) {
    case 1: return 100;
    case 2: return 500;
    case 3:
    case 4: return 1000;
    default: return 0;
    }
}

// The game cameras of the countdown: one per local human player in a split-screen game, else one.
int32_t CountdownCameraCount()
{
    if (PlaylistGameType() != kGameTypeMultiplayer)
        return 1;
    // In a multiplayer game without a session or a local peer, one camera is still used.
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    const std::shared_ptr<Peer> local = session != nullptr ? session->GetLocalPeer() : nullptr;
    return local != nullptr ? int32_t(local->CountSlotPlayers()) : 1;
}

void ShowRaceView(uint32_t viewId)
{
    if (const auto graphics = RaceSystem<GraphicComponentSystem>())
        graphics->currentView = viewId;
}

// The race data at the race's start, from the current race's settings, the session's players and
// the players who left it before the start; one who came back counts once, and not as active.
void StartRaceData(RaceData& race, const PeerSession& session, const std::vector<KeptLeave>& left)
{
    const PlaylistRace* current = CurrentRace();
    const RaceSettings settings = current != nullptr ? current->settings : RaceSettings();
    // Example: 4 session players with 3 active, and 2 kept leaves of whom one came back in a slot,
    // give players = 4 + 2 - 1 = 5 and active = 3 - 1 = 2.
    int32_t active = int32_t(session.CountActivePlayers());
    int32_t players = int32_t(session.CountPlayers() + left.size());
    for (const std::shared_ptr<Peer>& peer : session.peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            if (!CameBack(*player, left))
                continue;
            players -= 1;
            active -= player->entry_.TakesSlot() ? 1 : 0;
        }
    }
    race.StartRace(settings.valueA, int32_t(settings.lapCount), active, players);
    // Only a standard race sets finishWait from valueB; other modes keep whatever StartRace left
    // there.
    if (settings.raceMode == kRaceModeStandard)
        race.finishWait = settings.valueB;
}

// A player whose car was left out of the race (its car data did not load) keeps a line in the
// results, as a car that did not finish; one who left before the start and came back is listed
// as having left.
void ListCarsLeftOut(RaceData& race, const PeerSession& session, const ProgressSystem& progress,
                     const std::vector<KeptLeave>& left)
{
    const std::vector<ProgressEntry>& entries = progress.Entries();
    for (const std::shared_ptr<Peer>& peer : session.peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            // A player is listed only when it has a record, did not come back, and has no progress
            // entry whose key equals the record's player id.
            const PlayerRecord* record = player->record.get();
            if (record == nullptr || CameBack(*player, left) ||
                std::any_of(entries.begin(), entries.end(), [&](const ProgressEntry& entry) {
                    return uint32_t(entry.playerKey) == record->playerId;
                }))
                continue;
            RaceProgressRecord leftOut;
            // Both the car id and the player key are the record's player id.
            leftOut.carId = leftOut.playerKey = record->playerId;
            leftOut.displayName = player->entry_.name_;
            leftOut.carName = record->carName;
            race.didNotFinishCars.push_back(std::move(leftOut));
        }
    }
}

// The race that starts is the one whose result the campaign takes next, and what it unlocks is
// listed afresh.
void MarkCampaignRacePending()
{
    // Each manager is optional, and a missing one is skipped.
    if (cCampaignManager* campaign = cCampaignManager::Instance())
        campaign->racePending = true;
    if (cUnlockManager* unlocks = cUnlockManager::Instance())
        unlocks->ClearCurrentRaceUnlocks();
}

}  // namespace

RaceEntryRunner::RaceEntryRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    TaskList& list = *OwnList();
    list.Add(std::make_shared<HoldStep>());
    list.Add(std::make_shared<FillSessionStep>());
    list.Add(std::make_shared<ControllerUpdateStep>());
    list.Add(std::make_shared<SessionUpdateStep>());
    list.Add(std::make_shared<GridSetupStep>(state));
    list.Add(std::make_shared<CarDetailsSyncStep>());
    list.Add(std::make_shared<LoadingStartStep>(state));
    // The preview cue is requested once the list is built; the fly-by runner requests it again
    // with true.
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(kPreviewMusic, false);
}

RaceLoadingRunner::RaceLoadingRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    // The game stays paused through loading, and FlyByRunner unpauses it.
    if (cGame* game = cGame::Instance())
        game->SetPaused(true);
    // Set before this list's steps create the cars, from the session's local slot players; it is 0
    // without a session.
    SetEffectImportanceByLocalPlayers();
    TaskList& list = *OwnList();
    list.Add(std::make_shared<SuspendPhysicsStep>());
    list.Add(std::make_shared<ControllerUpdateStep>());
    list.Add(std::make_shared<AchievementStep>());
    list.Add(std::make_shared<LoadingFrameStep>());
    list.Add(std::make_shared<LoadHudPagesStep>(state));
    list.Add(std::make_shared<LoadPausePagesStep>(state));
    list.Add(std::make_shared<ErrorPopupPrepareStep>());
    list.Add(std::make_shared<RaceInputContextsStep>());
    list.Add(std::make_shared<DebugInputContextsStep>());
    list.Add(std::make_shared<LevelPreloadStep>());
    list.Add(std::make_shared<CreateCarsStep>());
    list.Add(std::make_shared<StartLineStep>(state));
}

FlyByRunner::FlyByRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    // Presence is set once, when the fly-by starts and before any of its steps run.
    SetRacePresence();
    TaskList& list = *OwnList();
    list.Add(std::make_shared<SplineCameraStep>(*this));
    AddHud(list, state);
    list.Add(std::make_shared<ControllerUpdateStep>());
    AddSessionWatch(list, state);
    list.Add(std::make_shared<FlyByWaitStep>(*this, state));
    // The flag is raised in the constructor, before the first fly-by step runs; the countdown
    // runner does the same with countdownRunning.
    state.GetRaceData()->flyByRunning = 1;
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(kPreviewMusic, true);
    if (cGame* game = cGame::Instance())
        game->SetPaused(false);
    ReportRun("race fly-by");
}

CountdownRunner::CountdownRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    // The single-player view is shown for the countdown whatever the player count, while the
    // camera count comes from CountdownCameraCount.
    ShowRaceView(RaceCameraSet::kSinglePlayer);
    cPRGame* game = cPRGame::Instance();
    if (game != nullptr)
        game->SetGameCameraCount(CountdownCameraCount());
    TaskList& list = *OwnList();
    list.Add(std::make_shared<CountdownStep>(*this));
    AddHud(list, state);
    list.Add(std::make_shared<ControllerUpdateStep>());
    AddSessionWatch(list, state);
    list.Add(std::make_shared<RaceStartStep>(*this, state));
    list.Add(std::make_shared<PreStartRevStep>(state));
    state.GetRaceData()->countdownRunning = 1;
    if (game != nullptr)
        game->RequestMusicCue(kRaceStartMusic, false);
}

RaceRunner::RaceRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    // Marked before anything else, so it happens even when there is no session and the runner
    // leaves at once.
    MarkCampaignRacePending();
    const PlaylistRace* race = CurrentRace();
    const int32_t classIndex = race != nullptr ? int32_t(race->settings.carClass) : 0;
    // Without a current race the class index is 0.
    cZNTCarGlobalParameters::Get().SetCurrentAISpeedMul(classIndex);
    // A progress system already in place from an earlier race is kept, and its cars are not placed
    // again.
    if (!HasGameSystem(StringHash(ProgressSystem::kName))) {
        const auto progress = std::make_shared<ProgressSystem>();
        AddGameSystem(StringHash(ProgressSystem::kName), progress);
        progress->PlaceCars();
    }
    // Every race of a playlist has its own fireworks.
    cZNTEventsWrapper::Get().ClearFireworks();
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    // Without a session the race is left and this runner's list gets no steps.
    if (session == nullptr) {
        LeaveRaceWithoutSession(nullptr);
        return;
    }
    ShowRaceView(RaceCameraSet::kSinglePlayer);
    // Taken once, then used for the leavers, for the race start and finally applied.
    const std::vector<KeptRaceMessage> kept = TakeKeptRaceMessages();
    const std::vector<KeptLeave> left = PlayersWhoLeft(kept);
    // The order matters here. The race data starts before the left-out cars are listed and before
    // StartWithPlayersWhoLeft. The rules task is made before ApplyKeptRaceMessages, so by then it
    // is already RaceRulesTask::Current().
    StartRaceData(*state.GetRaceData(), *session, left);
    const auto progress = RaceSystem<ProgressSystem>();
    if (progress != nullptr)
        ListCarsLeftOut(*state.GetRaceData(), *session, *progress, left);
    StartWithPlayersWhoLeft(*state.GetRaceData(), kept, progress.get());
    // A null task for an unknown mode is simply not added to the list.
    m_rulesTask = MakeRaceRulesTask(state, race != nullptr ? race->settings.raceMode : kRaceModeStandard);
    ApplyKeptRaceMessages(kept);

    TaskList& list = *OwnList();
    list.Add(std::make_shared<ControllerUpdateStep>());
    list.Add(std::make_shared<AchievementStep>());
    list.Add(std::make_shared<RaceAiUpdateStep>());
    list.Add(std::make_shared<RaceSessionWatchStep>(state.GetRaceData()));
    // Human cars always steer: the alternative controller layout is kept in the settings, but
    // taking the steering away under it would leave its player unable to drive.
    list.Add(std::make_shared<CarInputStep>(false));
    list.Add(std::make_shared<RaceSystemsUpdateTask>());
    list.Add(std::make_shared<PhysicsAndEffectsStep>());
    // The rules run after the race systems and physics have updated in the same tick, and before
    // the HUD and rendering.
    if (m_rulesTask != nullptr)
        list.Add(m_rulesTask);
    AddHud(list, state);
    list.Add(std::make_shared<RaceRenderTask>());
    list.Add(std::make_shared<CarVisualsStep>(state));
    // The race cue is requested last, after the list is built.
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(kRaceMusic, true);
}

void PushRaceEntryRunner(GameState& state)
{
    Push<RaceEntryRunner>(state);
}

void PushRaceLoadingRunner(GameState& state)
{
    Push<RaceLoadingRunner>(state);
}

void PushFlyByRunner(GameState& state)
{
    Push<FlyByRunner>(state);
}

void PushCountdownRunner(GameState& state)
{
    Push<CountdownRunner>(state);
}

void PushRaceRunner(GameState& state)
{
    Push<RaceRunner>(state);
}

void SetEffectImportanceByLocalPlayers()
{
    cEffectServer* effects = cEffectServer::Instance();
    if (effects == nullptr)
        return;
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    const std::shared_ptr<Peer> local = session != nullptr ? session->GetLocalPeer() : nullptr;
    uint32_t humans = 0;
    if (local != nullptr)
        humans = local->CountSlotPlayers();
    effects->MinImportance = EffectImportanceFor(humans);
}
