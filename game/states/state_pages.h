#pragma once
// StatePages: what StartState, FrontendState and LobbyState ask of the pages above them. Their
// runners show user interface pages, run page scripts, poll the controllers and reach the
// session, all of which stand above the game states, so the game installs the page builders
// (game/states/frontend) before the states first enter. Without them the states only idle.
// Main thread only.

#include "game/ui/state/task_list.h"

#include <memory>

class ErrorMenuControlManager;
class FrontendState;
class LobbyState;
class StartState;

class StatePages {
public:
    virtual ~StatePages() = default;

    // The start page's runner (StartUpdateSubState).
    virtual std::shared_ptr<TaskListRunner> MakeStartPageRunner(StartState& state) = 0;
    // The menus' loading runner (FrontendLoadingSubState) and menu runner (FrontendUpdateSubState).
    virtual std::shared_ptr<TaskListRunner> MakeFrontendLoadingRunner(FrontendState& state) = 0;
    virtual std::shared_ptr<TaskListRunner> MakeFrontendUpdateRunner(FrontendState& state) = 0;
    // The lobby's page runner.
    virtual std::shared_ptr<TaskListRunner> MakeLobbyPageRunner(LobbyState& state) = 0;
    // A state's error menu, its popup not built yet; and the popup built once.
    virtual std::shared_ptr<ErrorMenuControlManager> MakeErrorMenu() = 0;
    virtual void PrepareErrorMenu(ErrorMenuControlManager& menu) = 0;
    // Every controller slot loses its input contexts and every device output goes to 0.
    virtual void ResetControllers() = 0;
    // The lobby's entry past its runner: the local players set up, each waiting at
    // "SYNC_ALL_PLAYERS_READY" when a session runs.
    virtual void EnterLobby() = 0;
    // When this machine hosts the session: "SYNC_ALL_PLAYERS_READY" is signalled.
    virtual void SignalPlayersReadyAsHost() = 0;
};

// The builders to use from now on; null removes them.
void SetStatePages(std::shared_ptr<StatePages> pages);
// Null until installed.
StatePages* GetStatePages();
