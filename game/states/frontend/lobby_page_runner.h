#pragma once
// The lobby's page runner, pushed by LobbyState: the lobby's user interface system with its
// UiControlManager and the Lua state "Frontend" (the menus' runner is gone by then) with the 16
// classes the lobby scripts use; it runs "commonfunctions.lua" and the three lobby scripts and
// calls their page builders. Its list: ControllerUpdateStep, LobbyUpdateStep, LobbySessionStep,
// LobbyRenderStep. Main thread only.

#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/ui/state/task.h"

class LobbyPageRunner : public PageRunner {
public:
    static constexpr const char* kLuaState = "Frontend";
    static constexpr const char* kReadySyncPoint = "SYNC_ALL_PLAYERS_READY";

    explicit LobbyPageRunner(const TaskList& current);

    UiControlManager& Controls() { return m_controls; }

private:
    UiControlManager m_controls;
};

// The controls, the pages' update with the frame time and the script's "update".
class LobbyUpdateStep : public Task {
public:
    explicit LobbyUpdateStep(LobbyPageRunner& runner) : m_runner(runner) {}
    uint32_t Execute() override;

private:
    LobbyPageRunner& m_runner;
};

// Leaves the lobby: to FrontendState without a session or when it is lost or ends (session
// change codes 3 and 4), to GameState once nobody waits at "SYNC_ALL_PLAYERS_READY" any more. A
// session that ended with a cause (its host's connection or the lobby lost) is told: a run report
// line and the network-lost popup in the menus, whose first page leads to search or host again.
class LobbySessionStep : public Task {
public:
    uint32_t Execute() override;
};

// One frame of the lobby.
class LobbyRenderStep : public Task {
public:
    explicit LobbyRenderStep(UserInterfaceSystem& ui) : m_ui(ui) {}
    uint32_t Execute() override;

private:
    UserInterfaceSystem& m_ui;
};
