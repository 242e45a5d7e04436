/*
 * Builds and drives the pause menu's pages. LoadPages replaces any earlier pages, their Lua state
 * and their input with new ones, then runs the page scripts and their builders. Execute does
 * nothing until pages exist. LoadPausePagesStep starts the load once, while the race loads.
 */
#include "game/states/pause/pause_menu_control_manager.h"

#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/game_state.h"
#include "game/states/pause/pause_controller_script.h"
#include "game/states/pause/pause_menu_input.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/game_names.h"

#include <string_view>

PauseMenuControlManager::PauseMenuControlManager(GameState& state) : m_state(state) {}

PauseMenuControlManager::~PauseMenuControlManager() = default;

UserInterfaceSystem* PauseMenuControlManager::Ui() const
{
    return m_pages != nullptr ? &m_pages->Ui() : nullptr;
}

void PauseMenuControlManager::LoadPages()
{
    // The old input is dropped before the old pages, and the new input is made only after the new
    // pages, since it is built over their shared user interface system.
    m_input.reset();
    m_pages.reset();
    m_pages = std::make_unique<PageScripts>(kPauseMenuId);
    m_input = std::make_unique<PauseMenuInput>(m_pages->SharedUi());
    m_pages->Ui().reportShownPages = true;
    GameState& state = m_state;
    m_pages->Classes().AddByName({"UiHighlightScrollGroup", "UiHighlightGroup", "Playlist", "UiGroup", "UiAppearenceGroup",
                                  "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite", "UiFont",
                                  "UserInterfaceSystem", "PauseMenuControlManager", "GameSettings", "GameContent",
                                  "PauseController", "StatsManager", "UnlockManager"},
                                 m_pages->Ui(), [&state](std::string_view name, ScriptClassSet& set) {
                                     // Every class name but PauseController goes to the frontend
                                     // binder, whose result is returned; PauseController is bound
                                     // here to the GameState.
                                     if (name != PauseControllerScript::kName)
                                         return BindFrontendClass(name, set);
                                     set.Add<PauseControllerScript>(state);
                                     return true;
                                 });
    m_pages->RunScripts(kScripts);
    m_pages->CallGlobals(kPageBuilders);
}

uint32_t PauseMenuControlManager::Execute()
{
    if (m_pages == nullptr)
        return kTaskGoOn;
    // The scripts' "update" runs before the input reads the pad, and the pages update last with
    // this frame's time.
    const char* const update[] = {"update"};
    m_pages->CallGlobals(update);
    m_input->Update();
    m_pages->Ui().Update(StateFrameTime());
    return kTaskGoOn;
}

uint32_t LoadPausePagesStep::Execute()
{
    // A second run after the load does nothing more; with no manager the step still finishes.
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    if (m_state.pauseMenuControlManager != nullptr)
        m_state.pauseMenuControlManager->LoadPages();
    SetStatus(kTaskDone);
    return kTaskDone;
}
