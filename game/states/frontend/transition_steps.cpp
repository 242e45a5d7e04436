/*
 * Steps that the runners' task lists call on each pass. A step returning kTaskGoOn keeps its list
 * running. SessionChangeStep returns kTaskStop to end its list once a session is ready.
 * ErrorPopupPrepareStep and UiLayerPackagesStep mark themselves kTaskDone and return at once on
 * any later pass, so their work runs once. The other steps do their per-tick work and go on. They
 * share no state beyond the singletons they reach through Instance().
 */
#include "game/states/frontend/transition_steps.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/achievement_manager.h"
#include "game/app/pr_game.h"
#include "game/app/required_package.h"
#include "game/frontend/save_data_manager.h"
#include "game/frontend/user_save_data.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/match_session_flow.h"
#include "game/session/game_session_manager.h"
#include "game/states/frontend/error_menu.h"
#include "game/states/frontend/playlist_class.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/frontend/ui_frame.h"
#include "game/states/frontend_state.h"
#include "game/states/game_session_change.h"
#include "game/states/lobby_state.h"
#include "game/states/start_state.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <optional>
#include <string>
#include <utility>

uint32_t ControllerUpdateStep::Execute()
{
    if (GameSystem* game = GameSystem::Instance())
        game->Controllers()->Update();
    return kTaskGoOn;
}

uint32_t SaveDataWatchStep::Execute()
{
    SaveDataManager* saves = SaveDataManager::Instance();
    // Nothing is watched without a manager, once done is set, or in any state other than 3 or 4.
    if (saves == nullptr || saves->done != 0 || (saves->state != 3 && saves->state != 4))
        return kTaskGoOn;
    // The ready flag is read from the one that matches the current state.
    const uint8_t ready = saves->state == 3 ? saves->state3Ready : saves->state4Ready;
    if (ready != 0)
        saves->done = 1;
    else if (saves->savingEnabled != 0)
        RequestProfileSaves();
    return kTaskGoOn;
}

uint32_t AchievementStep::Execute()
{
    if (AchievementManager* achievements = AchievementManager::Instance())
        achievements->ProcessMessages();
    return kTaskGoOn;
}

uint32_t SessionChangeStep::Execute()
{
    uint32_t status = kTaskGoOn;
    // The whole queue is drained each pass. Messages of any other code, or any message when there
    // is no GameSystem, are dropped.
    MessageQueue<GameSessionChangeMessage> messages(GetGameSessionChangeMessageQueue());
    GameSystem* game = GameSystem::Instance();
    while (const std::shared_ptr<GameSessionChangeMessage> message = messages.Pop()) {
        if (message->code != GameSessionChangeMessage::kReady || game == nullptr)
            continue;
        const char* next = PlaylistClass::GameType() == PlaylistClass::kOnline ? LobbyState::kName : GameState::kName;
        game->States().Requests().PushBack({StateRequest::kChange, StringHash(next), 0.0f});
        // A ready message stops the list. Later messages in the same pass are still popped.
        status = kTaskStop;
    }
    // Failed joins and hosts are told only on a pass that saw no ready session.
    if (status == kTaskGoOn) {
        TellFailedJoin();
        TellFailedHost();
    }
    return status;
}

void SessionChangeStep::TellFailedHost()
{
    cMatchSessionFlow* flow = cMatchSessionFlow::Active();
    // Without an active flow there is no failure to take, so nothing is told.
    if (const std::optional<std::string> why = flow != nullptr ? flow->TakeHostFailure() : std::nullopt) {
        ReportRun("race session not hosted: %s", why->c_str());
        RaiseErrorPopupInMenus(kJoinFailedError);
    }
}

// The search starts once the network has let the failed join's connection go, which takes a few
// updates; the popup shows meanwhile, and the menus' list waits until it is answered. A lobby the
// join entered is left first, since match-making neither searches nor joins while in one.
void SessionChangeStep::TellFailedJoin()
{
    GameSessionManager* manager = GameSessionManager::Instance();
    if (manager == nullptr)
        return;
    if (!manager->untoldLobbyLoss.empty())
        TellLobbyLost(std::exchange(manager->untoldLobbyLoss, {}));
    if (const std::optional<std::string> why = manager->askedJoin.TakeFailure()) {
        ReportRun("session join failed: %s", why->c_str());
        RaiseErrorPopupInMenus(kJoinFailedError);
        LeaveFailedJoin();
        // m_searchAgain outlives this pass, so the search can start on a later one.
        m_searchAgain = true;
    }
    // The search waits until the asked join no longer runs. While FindOrJoinGameSession returns
    // false, m_searchAgain stays true and the search is tried again next pass.
    if (m_searchAgain && !manager->askedJoin.Running())
        m_searchAgain = !FindOrJoinGameSession(*manager, -1);
}

uint32_t ErrorPopupPrepareStep::Execute()
{
    // Once done, the step does nothing more.
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    GameSystem* game = GameSystem::Instance();
    // The cast yields null when the current state is not a StartState. The step still ends done
    // without building a popup.
    const std::shared_ptr<StartState> start =
        game != nullptr ? std::dynamic_pointer_cast<StartState>(game->States().GetCurrentState()) : nullptr;
    if (start != nullptr && start->ErrorMenu() != nullptr)
        start->ErrorMenu()->PreparePopup();
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t LoadingFrameStep::Execute()
{
    DrawLoadingFrame();
    return kTaskGoOn;
}

uint32_t UiLayerPackagesStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    cPRGame* application = cPRGame::Instance();
    if (application != nullptr)
        application->StartRenderThread(0);
    if (cResourceManager* resources = cResourceManager::Instance()) {
        // The package is unloaded before it is loaded, so it is loaded afresh rather than kept as
        // it was.
        resources->UnloadPackage(cString("uiplatformdependent"));
        resources->LoadPackage(cString("uiplatformdependent"), 0);
        LoadRequiredPackage("uimenu");
    }
    SetStatus(kTaskDone);
    // The status is set before the switch, so a later pass returns at the first check.
    m_state.SwitchToUpdateSubState();
    if (application != nullptr)
        application->StopRenderThread();
    return kTaskDone;
}
