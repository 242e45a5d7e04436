/*
 * Pauses a race and handles the pause menu's commands. PauseRunner pauses the game when it is
 * built and unpauses it when it is destroyed, so the pause lasts exactly as long as the runner.
 * Its list updates the controllers, watches the session, runs the menu, renders and silences
 * rumble on every tick. ResumeRace pops that runner. RunPauseControllerFunction maps the Lua calls
 * onto resume, quit and restart. InstallPauseMenu hands GameState the runner builder and the hook
 * that reports the menu page.
 */
#include "game/states/pause/pause_menu.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "engine/world/game/game.h"
#include "game/app/app_hooks.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/session/player.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/pause/pause_menu_control_manager.h"
#include "game/states/pause/pause_menu_input.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/states/race_messages.h"
#include "game/states/race_set/race_system_set.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"
#include "game/ui/user_interface_system.h"

namespace {

// Error popup ids passed to ShowError for the two confirmations.
constexpr int32_t kQuitConfirmation = 12;
constexpr int32_t kRestartConfirmation = 11;

void SetGamePaused(bool paused)
{
    // Does nothing when there is no game instance.
    if (cGame* game = cGame::Instance())
        game->SetPaused(paused);
}

// The page of GameState's pause menu; 0 before its pages exist.
uint32_t PauseMenuPage()
{
    const GameSystem* system = GameSystem::Instance();
    // Looks GameState up by the hash of its name; it is null when the game system or the state is
    // missing.
    const auto state = system != nullptr ? std::dynamic_pointer_cast<GameState>(
                                               system->States().GetState(StringHash(GameState::kName)))
                                         : nullptr;
    const UserInterfaceSystem* ui =
        state != nullptr && state->pauseMenuControlManager != nullptr ? state->pauseMenuControlManager->Ui() : nullptr;
    return ui != nullptr ? ui->GetCurrentPageId() : 0;
}

ControllerManager* Controllers()
{
    GameSystem* system = GameSystem::Instance();
    return system != nullptr ? system->Controllers().get() : nullptr;
}

// The race again, after the confirmation when `ask`. An online race is not restarted: the other
// machines would not follow, and this one would wait for a grid that nobody sends.
void RestartRace(bool ask)
{
    // Online races return without a popup or a restart, whether asked or not.
    if (PlaylistGameType() == kGameTypeOnline)
        return;
    if (ask)
        ErrorPopupManager::GetInstance().ShowError(kRestartConfirmation);
    else
        RequestNextRace();
}

std::shared_ptr<TaskListRunner> BuildPauseRunner(GameState& state)
{
    // The runner is built against GameState's current task list.
    return std::make_shared<PauseRunner>(*state.CurrentTaskList(), state);
}

}  // namespace

uint32_t PauseRenderStep::Execute()
{
    const auto graphics = RaceSystem<GraphicComponentSystem>();
    // Without the graphics system nothing is drawn this tick, but the list goes on.
    if (graphics == nullptr)
        return kTaskGoOn;
    graphics->BeginFrame();
    graphics->Render();
    // On a skipped frame neither UI is rendered and EndFrame is not called.
    if (graphics->SkipFrame())
        return kTaskGoOn;
    // The HUD is drawn first so that the pause menu appears over it.
    if (m_state.hudControlManager != nullptr && m_state.hudControlManager->Ui() != nullptr)
        m_state.hudControlManager->Ui()->Render();
    if (m_state.pauseMenuControlManager != nullptr && m_state.pauseMenuControlManager->Ui() != nullptr)
        m_state.pauseMenuControlManager->Ui()->Render();
    graphics->EndFrame();
    return kTaskGoOn;
}

uint32_t PauseRumbleStopStep::Execute()
{
    StopAllRumble();
    return kTaskGoOn;
}

PauseRunner::PauseRunner(const TaskList& current, GameState& state) : TaskListRunner(current)
{
    SetGamePaused(true);
    TaskList& list = *OwnList();
    // The list order is controllers, then the session watch, the menu, rendering and the rumble
    // stop, so the menu reads input that was updated on the same tick.
    list.Add(std::make_shared<ControllerUpdateStep>());
    // A session that ends while the race is paused leaves the race at once, as it would racing.
    list.Add(std::make_shared<RaceSessionWatchStep>(state.GetRaceData(), RaceSessionWatchStep::eCarUpdate::kSkip));
    if (state.pauseMenuControlManager != nullptr) {
        // The menu's control manager is itself a task in this list.
        list.Add(state.pauseMenuControlManager);
        // Menu navigation is suspended as soon as the pause opens.
        if (PauseMenuInput* input = state.pauseMenuControlManager->Input())
            input->SuspendNavigation();
    }
    list.Add(std::make_shared<PauseRenderStep>(state));
    // Rumble is stopped on every tick of the pause, not just once.
    list.Add(std::make_shared<PauseRumbleStopStep>());
    ReportRun("race pause menu opened");
}

PauseRunner::~PauseRunner()
{
    // Runs when the last reference to the runner goes, usually after ResumeRace pops it.
    SetGamePaused(false);
    ReportRun("race pause menu closed");
}

void StopAllRumble()
{
    MessageQueue<RumbleMessage> queue = OpenRumbleMessageQueue();
    // Drains the rumble queue, throwing away every pending message.
    while (queue.Pop() != nullptr) {
    }
    ControllerManager* controllers = Controllers();
    if (controllers == nullptr)
        return;
    for (const CarBody& car : EntityDatabase::Get().ActiveBodies<CarBody>()) {
        const Player* player = car.player.get();
        // Only cars driven by local human players have their rumble zeroed.
        if (player == nullptr || !player->IsLocal() || player->entry_.type_ == PlayerEntry::kComputerType)
            continue;
        const std::shared_ptr<InputContext> context = controllers->FindContext(player->record->controllerSlot, input_name::kCarControl);
        if (context != nullptr) {
            context->SetOutputValue(input_name::kRumbleLow, 0.0f);
            context->SetOutputValue(input_name::kRumbleHigh, 0.0f);
        }
    }
}

void ResumeRace(GameState& state)
{
    // backToGame is ignored while any error popup shows, such as a confirmation.
    if (ErrorPopupManager::GetInstance().ShownError() != ErrorPopupManager::kNoError)
        return;
    // Popping the pause runner releases it, and its destructor unpauses the game.
    state.PopTaskList();
}

void QuitRaceToFrontend()
{
    // Device outputs are cleared first, then the session is left, then the race, and last the
    // playlist is cleared.
    if (ControllerManager* controllers = Controllers())
        controllers->ClearDeviceOutputs();
    if (GameSessionManager* sessions = GameSessionManager::Instance())
        LeaveGameSession(*sessions, 1);
    LeaveRaceToFrontend();
    if (PlaylistSystem* playlist = PlaylistSystem::Instance())
        playlist->Clear();
}

bool RunPauseControllerFunction(GameState& state, std::string_view function)
{
    // Returns false only for a name it does not know.
    if (function == "backToGame")
        ResumeRace(state);
    else if (function == "quitDialog")
        ErrorPopupManager::GetInstance().ShowError(kQuitConfirmation);
    else if (function == "quit")
        QuitRaceToFrontend();
    else if (function == "restartGameDialog" || function == "restartGame")
        RestartRace(function == "restartGameDialog");
    else
        return false;
    return true;
}

void InstallPauseMenu()
{
    // Lets GameState build PauseRunner and lets the app hooks read the pause menu's current page.
    GameState::SetPauseRunnerBuilder(BuildPauseRunner);
    g_gameAppHooks.gameMenuPage = &PauseMenuPage;
}
