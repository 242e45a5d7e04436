#pragma once
// The start page's runner, StartUpdateSubState, pushed by StartState: it loads the package
// "uistart", gives every controller slot a "NAVIGATION_CONTROL" context and builds the start
// page from "game/script/startstate/startpage.lua" in the Lua state "StartState"; its list:
// ControllerUpdateStep, StartPageUpdateStep, StartPageRenderStep, ErrorPopupPrepareStep.
// Main thread only.

#include "game/states/frontend/page_scripts.h"
#include "game/ui/state/task.h"

class StartUpdateSubState : public PageRunner {
public:
    static constexpr const char* kLuaState = "StartState";
    static constexpr const char* kPackage = "uistart";
    static constexpr const char* kScript = "game/script/startstate/startpage.lua";
    static constexpr const char* kStartPage = "START_PAGE";

    // Also lets the game's profile selection change the start state's pages.
    explicit StartUpdateSubState(const TaskList& current);
};

// The start page's controller input, then its pages' update with the game clock's time since
// the previous run (0.1 s the first time).
class StartPageUpdateStep : public Task {
public:
    explicit StartPageUpdateStep(UserInterfaceSystem& ui) : m_ui(ui) {}
    uint32_t Execute() override;

private:
    UserInterfaceSystem& m_ui;
    float m_previous = 0.0f;
};

// One frame of the start page.
class StartPageRenderStep : public Task {
public:
    explicit StartPageRenderStep(UserInterfaceSystem& ui) : m_ui(ui) {}
    uint32_t Execute() override;

private:
    UserInterfaceSystem& m_ui;
};

// The start page's input, per controller slot 0 to 3: the slot's low rumble off; on
// "AUTOSAVE_WARNING_PAGE" a fresh accept finishes the profile selection; on "START_PAGE" a fresh
// start or accept begins it for that slot (the keyboard flag when a _KEY action was pressed)
// unless one is under way; then the slot's menu navigation runs.
void StartScreenInput(UserInterfaceSystem& ui);
