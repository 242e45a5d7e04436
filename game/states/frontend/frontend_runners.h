#pragma once
// The menus' runners, pushed by FrontendState:
//
// FrontendLoadingSubState: its list is LoadingFrameStep, which draws a loading-screen frame, and
// UiLayerPackagesStep, which loads the menus' packages and switches the state to its menu runner.
//
// FrontendUpdateSubState: the menus. Building it asks for the front-end music, makes the menus'
// user interface system, its UiControlManager and the Lua state "Frontend" with the 21 classes
// the menu scripts use, runs the 44 menu scripts and calls the 43 globals that build the pages
// (kScripts, kGlobals), shows the career end page when the career has just been finished
// ("showCareerEnd", once), refreshes the ticker and keeps only the first local player. Its list:
// ControllerUpdateStep, AchievementStep, FrontendUpdateStep, SessionChangeStep,
// FrontendDrawStep, ErrorPopupPrepareStep. Main thread only.

#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/ui/state/task.h"

#include <array>
#include <string_view>

class FrontendState;

class FrontendLoadingSubState : public TaskListRunner {
public:
    FrontendLoadingSubState(const TaskList& current, FrontendState& state);
};

class FrontendUpdateSubState : public PageRunner {
public:
    static constexpr const char* kLuaState = "Frontend";
    static constexpr int32_t kFrontendMusic = 0;
    static const std::array<const char*, 44> kScripts;
    static const std::array<const char*, 43> kGlobals;

    explicit FrontendUpdateSubState(const TaskList& current);

    UiControlManager& Controls() { return m_controls; }

private:
    // A career finished since the menus last showed: its mark becomes seen (and the profile is
    // saved) and the career end page shows, once.
    void ShowCareerEndOnce();

    UiControlManager m_controls;
};

// The menu classes with objects of their own, "Playlist", "UiControlManager", "CampaignManager",
// "UnlockManager", "GameContent" and "GameSettings", for ScriptClassSet::AddByName.
bool BindFrontendClass(std::string_view name, ScriptClassSet& set);

// The menus' tick: the controls, the pages' update with the game clock's time since the
// previous run (0.1 s the first time) and the menu script's "update".
class FrontendUpdateStep : public Task {
public:
    explicit FrontendUpdateStep(FrontendUpdateSubState& runner) : m_runner(runner) {}
    uint32_t Execute() override;

private:
    FrontendUpdateSubState& m_runner;
    float m_previous = 0.0f;
};

// One frame of the menus.
class FrontendDrawStep : public Task {
public:
    explicit FrontendDrawStep(UserInterfaceSystem& ui) : m_ui(ui) {}
    uint32_t Execute() override;

private:
    UserInterfaceSystem& m_ui;
};
