#pragma once
// The start page's runner, StartUpdateSubState, pushed by StartState. Building it loads the
// package "uistart" under the loading render thread, gives every controller slot a
// "NAVIGATION_CONTROL" context, makes the Lua state "StartState" with the ten page classes and
// builds the start page ("createStartPage" of startpage.lua) and the autosave warning popup
// ("createAutosaveWarningPopup" of autosavewarningpage.lua); the start page is current, its
// group "Start" that of slot 0. Its list: ControllerUpdateStep, StartPageUpdateStep,
// StartPageRenderStep, ErrorPopupPrepareStep. Destroying it closes the Lua state and unloads
// "uistart", so each entry into StartState builds the pages anew. Main thread only.

#include "game/states/frontend/page_scripts.h"
#include "game/ui/state/task.h"

#include <array>

class StartUpdateSubState : public PageRunner {
public:
    static constexpr const char* kPackage = "uistart";
    static constexpr std::array<const char*, 2> kScripts = {"game/script/startstate/startpage.lua",
                                                            "game/script/startstate/autosavewarningpage.lua"};
    static constexpr std::array<const char*, 2> kGlobals = {"createStartPage", "createAutosaveWarningPopup"};
    static constexpr const char* kStartPage = "START_PAGE";
    static constexpr const char* kStartGroup = "Start";

    // Also lets the game's profile selection change the start state's pages.
    explicit StartUpdateSubState(const TaskList& current);
    ~StartUpdateSubState() override;

private:
    void BuildStartPage();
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
// unless one is under way; then the slot's menu navigation runs. Only the first slot that begins
// or finishes the selection in a call does so.
void StartScreenInput(UserInterfaceSystem& ui);
