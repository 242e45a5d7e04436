#include "game/states/race_flow/race_runners.h"

#include "engine/effects/effect_server.h"
#include "game/app/pr_game.h"
#include "game/session/peer_session.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_input_steps.h"
#include "game/states/race_flow/race_loading_steps.h"
#include "game/ui/state/run_report.h"

#include <memory>

namespace {

constexpr int32_t kPreviewMusic = 2;

template <class Runner>
void Push(GameState& state)
{
    state.PushRunner(std::make_shared<Runner>(*state.CurrentTaskList(), state));
}

int32_t EffectImportanceFor(uint32_t localPlayers)
{
    switch (localPlayers) {
    case 1: return 100;
    case 2: return 500;
    case 3:
    case 4: return 1000;
    default: return 0;
    }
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
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(kPreviewMusic, false);
}

RaceLoadingRunner::RaceLoadingRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    if (cGame* game = cGame::Instance())
        game->SetPaused(true);
    SetEffectImportanceByLocalPlayers();
    TaskList& list = *OwnList();
    list.Add(std::make_shared<ControllerUpdateStep>());
    list.Add(std::make_shared<AchievementStep>());
    list.Add(std::make_shared<ErrorPopupPrepareStep>());
    list.Add(std::make_shared<RaceInputContextsStep>());
    list.Add(std::make_shared<DebugInputContextsStep>());
    list.Add(std::make_shared<LevelPreloadStep>());
    list.Add(std::make_shared<CreateCarsStep>());
    list.Add(std::make_shared<StartLineStep>(state));
}

FlyByRunner::FlyByRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    OwnList()->Add(std::make_shared<ControllerUpdateStep>());
    state.GetRaceData()->flyByRunning = 1;
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(kPreviewMusic, true);
    if (cGame* game = cGame::Instance())
        game->SetPaused(false);
    ReportRun("race fly-by");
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
