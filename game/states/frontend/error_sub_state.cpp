/*
 * Shows error popups by pushing an ErrorSubState runner onto the state on top, and removes them by
 * popping that runner again. The popup manager reaches this code only through kHost, which
 * InstallErrorPopupHost installs. ShowPopup picks the Lua state for the button functions, pushes
 * the runner and fills the popup's texts. HidePopup and the popup's buttons pop the runner, and
 * SetPopupText rewrites the message. While a popup shows, the runner's list reads the controllers,
 * suspends menu navigation on every slot, ticks the error menu, draws the state's pages and then
 * the popup, and ends with the hold step.
 */
#include "game/states/frontend/error_sub_state.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/error_popup_manager.h"
#include "game/states/frontend/error_menu.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/frontend/ui_frame.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/start_state.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/game_system.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/state/run_report.h"

#include <array>

namespace {

// Indexed by button kind: kind 0 has no label and means no button, and kinds outside 1..5 are
// hidden, or reported as "-".
constexpr std::array<const char*, 6> kButtonLabels = {"", "S_OK", "S_YES", "S_NO", "S_CANCEL", "S_CONTINUE"};

std::shared_ptr<StateBase> TopState()
{
    GameSystem* game = GameSystem::Instance();
    // With no game system there is no state, and each caller then does nothing or draws an empty
    // frame.
    return game != nullptr ? game->States().GetCurrentState() : nullptr;
}

// The pages the state shows under the popup.
UserInterfaceSystem* StatePagesUi(StateBase& state)
{
    std::shared_ptr<TaskListRunner> runner;
    // Only the start and frontend states give pages; any other state, the race included, draws no
    // pages with the popup.
    if (const auto* start = dynamic_cast<StartState*>(&state))
        runner = start->StartRunner();
    else if (const auto* frontend = dynamic_cast<FrontendState*>(&state))
        runner = frontend->MenuRunner();
    auto* pages = dynamic_cast<PageRunner*>(runner.get());
    return pages != nullptr ? &pages->Ui() : nullptr;
}

UiSpriteItem* FindSprite(UserInterfaceSystem& ui, const char* name)
{
    const std::shared_ptr<UiElement> element = ui.FindItem(StringHash(name));
    // A found item that is not a sprite counts as missing, so it is skipped rather than cast to
    // the wrong type.
    return element != nullptr && IsSpriteKind(*element) ? static_cast<UiSpriteItem*>(element.get()) : nullptr;
}

// The popup's message, its two buttons by their kinds, and the spinner.
void FillPopup(UserInterfaceSystem& ui, const ErrorPopupEntry& entry)
{
    if (UiSpriteItem* message = FindSprite(ui, "ErrorPopupMessage"))
        message->SetText(entry.textKey);
    const std::array<std::pair<const char*, int32_t>, 2> buttons = {{{"button1", entry.button1}, {"button2", entry.button2}}};
    for (const auto& [name, kind] : buttons) {
        UiSpriteItem* button = FindSprite(ui, name);
        if (button == nullptr)
            continue;
        // Kind 3 shows S_NO; kind 0 or 6 hides the button.
        const bool shown = kind > 0 && kind < int32_t(kButtonLabels.size());
        button->visible = shown;
        if (shown)
            button->SetText(kButtonLabels[kind]);
    }
    // The spinner is made visible on every popup; nothing here hides it again.
    if (UiSpriteItem* spinner = FindSprite(ui, "spinner"))
        spinner->visible = true;
}

// The Lua state of the error's button functions: the entry's, else the one of the pages the
// state on top shows.
uint32_t ButtonLuaState(StateBase& state, const ErrorPopupEntry& entry, uint32_t current)
{
    if (!entry.luaState.empty())
        return StringHash(entry.luaState);
    // Called before the error runner is pushed, so the top runner is still the state's own; with
    // no page runner on top the previous id stays.
    auto* pages = state.Runners().empty() ? nullptr : dynamic_cast<PageRunner*>(state.Runners().back().get());
    return pages != nullptr ? pages->Pages().LuaStateId() : current;
}

void ShowPopup(int32_t error, const ErrorPopupEntry& entry)
{
    const std::shared_ptr<StateBase> state = TopState();
    if (state == nullptr)
        return;
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.luaStateId = ButtonLuaState(*state, entry, popup.luaStateId);
    const std::shared_ptr<ErrorMenuControlManager> errorMenu = ErrorMenuOf(*state);
    state->PushRunner(std::make_shared<ErrorSubState>(*state->CurrentTaskList(), errorMenu));
    ReportRun("error popup %d %s shown", error, entry.textKey.c_str());
    if (errorMenu != nullptr) {
        // Filled after the push, because the runner's constructor calls PreparePopup and so the
        // popup items exist by now.
        FillPopup(errorMenu->Ui(), entry);
        errorMenu->Ui().ReportShownPageAgain();
    }
}

// The game closes the shown popup without an answer (a more important one replaces it, say).
void HidePopup()
{
    const int32_t shown = ErrorPopupManager::GetInstance().ShownError();
    // The shown error is read before the pop, and a close is reported only when a runner was
    // popped while an error was shown.
    if (PopErrorSubState() && shown != ErrorPopupManager::kNoError)
        ReportRun("error popup %d %s closed", shown, ErrorPopupManager::Entry(shown).textKey.c_str());
}

// The shown popup's message becomes the text (a text key with its arguments).
void SetPopupText(const std::string& text)
{
    const std::shared_ptr<StateBase> state = TopState();
    const std::shared_ptr<ErrorMenuControlManager> errorMenu = state != nullptr ? ErrorMenuOf(*state) : nullptr;
    // Without an error menu on the top state the new text is dropped.
    if (errorMenu == nullptr)
        return;
    if (UiSpriteItem* message = FindSprite(errorMenu->Ui(), "ErrorPopupMessage"))
        message->SetText(text);
}

// A namespace-scope constant, so the pointer handed to SetHost stays valid for the whole program.
const ErrorPopupHost kHost{ShowPopup, HidePopup, SetPopupText};

}  // namespace

ErrorSubState::ErrorSubState(const TaskList& current, const std::shared_ptr<ErrorMenuControlManager>& errorMenu)
    : TaskListRunner(current), m_hold(std::make_shared<HoldStep>())
{
    // Each tick, the controller update runs before the suspend step, the popup step, the draw step
    // and finally the hold step.
    OwnList()->Add(std::make_shared<ControllerUpdateStep>());
    OwnList()->Add(std::make_shared<PageNavigationSuspendStep>());
    if (errorMenu != nullptr) {
        OwnList()->Add(errorMenu);
        // PreparePopup builds the page only on the first popup, while the hold step is handed over
        // on every popup so the buttons mark this runner's step.
        errorMenu->PreparePopup();
        errorMenu->SetHoldStep(m_hold);
    }
    OwnList()->Add(std::make_shared<ErrorDrawStep>());
    OwnList()->Add(m_hold);
}

uint32_t PageNavigationSuspendStep::Execute()
{
    ControllerManager* controllers = GameControllers();
    if (controllers == nullptr)
        return kTaskGoOn;
    // Covers every slot, not just the lead controller, for both the navigation and pause contexts;
    // slots without a context are skipped.
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        for (uint32_t name : {input_name::kNavigationControl, input_name::kPauseControl}) {
            if (const std::shared_ptr<InputContext> context = controllers->FindContext(slot, name))
                context->SuspendMenuNavigation();
        }
    }
    return kTaskGoOn;
}

uint32_t ErrorDrawStep::Execute()
{
    const std::shared_ptr<StateBase> state = TopState();
    if (state == nullptr) {
        // Even with no state an empty frame is still drawn.
        DrawUserInterfaceFrame({});
        return kTaskGoOn;
    }
    const std::shared_ptr<ErrorMenuControlManager> errorMenu = ErrorMenuOf(*state);
    // The state's pages come first and the popup's second; either may be null.
    DrawUserInterfaceFrame({StatePagesUi(*state), errorMenu != nullptr ? &errorMenu->Ui() : nullptr});
    return kTaskGoOn;
}

std::shared_ptr<ErrorMenuControlManager> ErrorMenuOf(StateBase& state)
{
    if (const auto* start = dynamic_cast<StartState*>(&state))
        return start->ErrorMenu();
    if (const auto* frontend = dynamic_cast<FrontendState*>(&state))
        return frontend->ErrorMenu();
    if (const auto* race = dynamic_cast<GameState*>(&state))
        return race->ErrorMenu();
    // Any other state has no error menu, so its error runner gets no popup step.
    return nullptr;
}

bool PopErrorSubState()
{
    const std::shared_ptr<StateBase> state = TopState();
    // Pops only when the top runner is an error runner, so a call while no popup shows leaves the
    // state's own runners alone.
    if (state == nullptr || state->Runners().empty() ||
        dynamic_cast<ErrorSubState*>(state->Runners().back().get()) == nullptr)
        return false;
    state->PopTaskList();
    return true;
}

void InstallErrorPopupHost()
{
    ErrorPopupManager::SetHost(&kHost);
}

void ReportErrorPopupAnswer(int32_t error, bool button1, int32_t buttonKind)
{
    // Kind 2 reads S_YES; kind 0 or any out-of-range kind reads "-".
    const char* label = buttonKind > 0 && buttonKind < int32_t(kButtonLabels.size()) ? kButtonLabels[buttonKind] : "-";
    ReportRun("error popup %d %s answered: button %d %s", error, ErrorPopupManager::Entry(error).textKey.c_str(),
              button1 ? 1 : 2, label);
}
