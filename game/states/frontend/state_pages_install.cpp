/*
 * Installs the game's side of the state-page hooks: a GamePages object that builds each state's
 * page runner and error menu and drives the lobby's ready sync point, the error popup host, two
 * game app hooks, and the logo screen's page and save-data services. Each runner builder passes
 * the state's current task list to the runner's constructor, and FrontendLoadingSubState gets the
 * state as well. The free helpers look up their singletons on every call and return 0 or null when
 * a system or session is absent.
 */
#include "game/states/frontend/state_pages_install.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/app_hooks.h"
#include "game/frontend/save_data_manager.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/session/peer.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"
#include "game/states/frontend/error_menu.h"
#include "game/states/frontend/error_sub_state.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/lobby_page_runner.h"
#include "game/states/frontend/logo_screen_draw.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/start_page_runner.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/frontend_state.h"
#include "game/states/lobby_state.h"
#include "game/states/logo_state.h"
#include "game/states/start_state.h"
#include "game/states/state_pages.h"
#include "game/ui/game_system.h"
#include "game/ui/user_interface_system.h"

namespace {

// The page of the menus' user interface while FrontendState's menu runner shows them; 0 else.
uint32_t FrontendMenuPage()
{
    // Any missing link gives 0: no GameSystem, no FrontendState among the states, or a menu runner
    // that is null or not a PageRunner.
    const GameSystem* game = GameSystem::Instance();
    const auto frontend = game != nullptr ? std::dynamic_pointer_cast<FrontendState>(
                                                game->States().GetState(StringHash(FrontendState::kName)))
                                          : nullptr;
    auto* pages = frontend != nullptr ? dynamic_cast<PageRunner*>(frontend->MenuRunner().get()) : nullptr;
    return pages != nullptr ? pages->Ui().GetCurrentPageId() : 0;
}

// The session manager's current session, or null when there is no session manager; a null
// CurrentSession passes through as null.
std::shared_ptr<PeerSession> CurrentSession()
{
    SessionManager* sessions = SessionManager::Instance();
    return sessions != nullptr ? sessions->CurrentSession : nullptr;
}

class GamePages : public StatePages {
public:
    std::shared_ptr<TaskListRunner> MakeStartPageRunner(StartState& state) override
    {
        return std::make_shared<StartUpdateSubState>(*state.CurrentTaskList());
    }
    std::shared_ptr<TaskListRunner> MakeFrontendLoadingRunner(FrontendState& state) override
    {
        return std::make_shared<FrontendLoadingSubState>(*state.CurrentTaskList(), state);
    }
    std::shared_ptr<TaskListRunner> MakeFrontendUpdateRunner(FrontendState& state) override
    {
        return std::make_shared<FrontendUpdateSubState>(*state.CurrentTaskList());
    }
    std::shared_ptr<TaskListRunner> MakeLobbyPageRunner(LobbyState& state) override
    {
        return std::make_shared<LobbyPageRunner>(*state.CurrentTaskList());
    }
    std::shared_ptr<ErrorMenuControlManager> MakeErrorMenu() override
    {
        return std::make_shared<ErrorMenuControlManager>();
    }
    void PrepareErrorMenu(ErrorMenuControlManager& menu) override { menu.PreparePopup(); }
    // Device outputs are cleared and every input context removed; without a controller manager
    // nothing happens.
    void ResetControllers() override
    {
        if (ControllerManager* controllers = GameControllers()) {
            controllers->ClearDeviceOutputs();
            controllers->RemoveAllContexts();
        }
    }
    // Every caller waits at the lobby's ready sync point, host or client; with no session or no
    // such sync point nothing is sent.
    void EnterLobby() override
    {
        const std::shared_ptr<PeerSession> session = CurrentSession();
        if (session == nullptr)
            return;
        if (const std::shared_ptr<SyncPoint> ready = session->GetSyncPoint(StringHash(LobbyPageRunner::kReadySyncPoint)))
            WaitAtSyncPoint(*session, *ready);
    }
    // Only a machine whose host peer is local signals the ready sync point; a client, or a missing
    // session, host peer or sync point, returns without sending.
    void SignalPlayersReadyAsHost() override
    {
        const std::shared_ptr<PeerSession> session = CurrentSession();
        if (session == nullptr)
            return;
        const std::shared_ptr<Peer> host = session->GetHostPeer();
        if (host == nullptr || !host->IsLocal())
            return;
        if (const std::shared_ptr<SyncPoint> ready = session->GetSyncPoint(StringHash(LobbyPageRunner::kReadySyncPoint)))
            SignalSyncPoint(*session, *ready);
    }
};

}  // namespace

void InstallStatePages()
{
    SetStatePages(std::make_shared<GamePages>());
    InstallErrorPopupHost();
    // The leave hook passes 0 to LeaveGameSession and does nothing when there is no
    // GameSessionManager.
    g_gameAppHooks.leaveGameSession = [] {
        if (GameSessionManager* sessions = GameSessionManager::Instance())
            LeaveGameSession(*sessions, 0);
    };
    g_gameAppHooks.frontendMenuPage = &FrontendMenuPage;
    // The controller step factory makes a new ControllerUpdateStep on each call.
    LogoServices::InstallPageServices(FindLogoScreenImage, LogoScreenDraw,
                                      [] { return std::make_shared<ControllerUpdateStep>(); });
    LogoServices::InstallSaveDataServices(
        [] {
            // Sets savingEnabled to 1 only when a SaveDataManager exists; the second factory makes
            // a new SaveDataWatchStep on each call.
            if (SaveDataManager* saves = SaveDataManager::Instance())
                saves->savingEnabled = 1;
        },
        [] { return std::make_shared<SaveDataWatchStep>(); });
}
