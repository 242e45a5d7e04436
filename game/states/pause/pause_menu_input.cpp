/*
 * Turns the lead controller's "PAUSE_CONTROL" input into pause menu actions each frame. Update
 * finds that context through the injected services, refreshes its navigation, then dispatches on
 * the current page id. The two leaderboard pages get their own buttons, and every page but the
 * credits gets group selection and ACCEPT. BACK and START may pop GameState's current runner to
 * resume the race. The Lua side is reached through globals of the "PauseMenu" state, and the live
 * instance is kept in a file-level pointer for CurrentPauseMenuInput.
 */
#include "game/states/pause/pause_menu_input.h"

#include "engine/online/leaderboard.h"
#include "engine/platform/controller_manager.h"
#include "game/app/game_content_system.h"
#include "game/app/pr_game.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_stats_manager.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/pause/pause_control.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/script_system.h"
#include "game/ui/user_interface_system.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kDriverScorePage = StringHash("PAUSE_DRIVERSCORE_PAGE");
constexpr uint32_t kTimeLeaderboardPage = StringHash("PAUSE_TIME_LEADERBOARD_PAGE");
constexpr std::array<uint32_t, 9> kCreditsPages = {
    StringHash("PAUSE_CREDITS_PAGE_1"), StringHash("PAUSE_CREDITS_PAGE_2"), StringHash("PAUSE_CREDITS_PAGE_3"),
    StringHash("PAUSE_CREDITS_PAGE_4"), StringHash("PAUSE_CREDITS_PAGE_5"), StringHash("PAUSE_CREDITS_PAGE_6"),
    StringHash("PAUSE_CREDITS_PAGE_7"), StringHash("PAUSE_CREDITS_PAGE_8"), StringHash("PAUSE_CREDITS_PAGE_9"),
};
// The layouts' two directions: a variant and the one 3 on (or back) show one layout both ways.
constexpr int32_t kDirectionVariants = 3;

// Set by each constructor, so the newest instance wins; a destructor clears it only while it still
// points at that instance.
PauseMenuInput* s_current = nullptr;

// Calls the "PauseMenu" global with no argument, or with the integer.
void CallPauseMenu(const char* function, const int32_t* argument = nullptr)
{
    // With no script system the call is dropped.
    ScriptSystem* scripts = ScriptSystem::Instance();
    if (scripts == nullptr)
        return;
    ScriptValueList arguments;
    if (argument != nullptr)
        arguments.AddInt(*argument);
    scripts->CallGlobal(kPauseMenuId, function, arguments, nullptr);
}

// The next of the three views, handed to the pages' function.
void CycleView(int32_t& view, const char* function)
{
    // Wraps at kViewCount, so 0, 1, 2 and back to 0; the new value is what the pages' function
    // receives.
    view = (view + 1) % PauseMenuInput::kViewCount;
    CallPauseMenu(function, &view);
}

bool ErrorPopupShown()
{
    return ErrorPopupManager::GetInstance().ShownError() != ErrorPopupManager::kNoError;
}

// GameState's current runner ends: the pause runner, so the race goes on.
void PopGameStateTaskList()
{
    if (GameSystem* game = GameSystem::Instance()) {
        // Without a game system or a registered GameState nothing is popped.
        if (const std::shared_ptr<StateBase> state = game->States().GetState(kGameStateId))
            state->PopTaskList();
    }
}

// The selection steps of a group of the layout for this frame's directions: a horizontal group
// steps on with right and back with left, a vertical one back with up and on with down; other
// layouts do not move. 0 for a direction not taken.
std::array<int32_t, 2> LayoutSteps(int32_t layout, const InputContext& context)
{
    if (layout == UiSelectableGroup::kLayoutHorizontal)
        return {context.NavigationRight() ? 1 : 0, context.NavigationLeft() ? -1 : 0};
    if (layout == UiSelectableGroup::kLayoutVertical)
        return {context.NavigationUp() ? -1 : 0, context.NavigationDown() ? 1 : 0};
    return {0, 0};
}

template <class Move>
void Step(int32_t layout, const InputContext& context, Move move)
{
    // Both directions of a layout are checked, so pressing both in one frame moves on and back,
    // with a cursor sound for each.
    for (int32_t step : LayoutSteps(layout, context)) {
        if (step != 0) {
            move(step);
            PlayUiSound(kCursorSound);
        }
    }
}

}  // namespace

PauseMenuServices PauseMenuServices::Defaults()
{
    PauseMenuServices services;
    // -1 when the game application does not exist.
    services.leadController = [] {
        const cPRGame* game = cPRGame::Instance();
        return game != nullptr ? game->RequestedController() : -1;
    };
    services.showRowProfile = [](int32_t row) {
        if (cLeaderboard* leaderboard = cLeaderboard::Instance())
            leaderboard->ShowRowUser(row);
    };
    return services;
}

PauseMenuInput::PauseMenuInput(std::shared_ptr<UserInterfaceSystem> ui, PauseMenuServices services)
    : m_ui(std::move(ui)), m_services(std::move(services))
{
    // One context for each entry of input_name::kControllers, so whichever controller is lead
    // later has one to find.
    for (uint32_t controller : input_name::kControllers)
        AddPauseControlContext(controller);
    s_current = this;
}

PauseMenuInput::~PauseMenuInput()
{
    if (s_current == this)
        s_current = nullptr;
}

PauseMenuInput* CurrentPauseMenuInput()
{
    return s_current;
}

void PauseMenuInput::Update()
{
    // Without a lead controller (none started the game) no slot's context is read this frame.
    ControllerManager* controllers = GameControllers();
    // Without a leadController service, -1 is used as well.
    const int32_t lead = m_services.leadController ? m_services.leadController() : -1;
    const std::shared_ptr<InputContext> context =
        controllers != nullptr ? controllers->FindContext(lead, input_name::kPauseControl) : nullptr;
    if (context == nullptr)
        return;
    // Navigation is refreshed before any page handler reads it this frame.
    context->UpdateMenuNavigation();
    const uint32_t page = m_ui->GetCurrentPageId();
    if (page == kDriverScorePage)
        UpdateDriverScorePage(*context);
    if (page == kTimeLeaderboardPage)
        UpdateTimeLeaderboardPage(*context);
    // The credits pages take no selection or ACCEPT; BACK and START below still apply there.
    if (std::find(kCreditsPages.begin(), kCreditsPages.end(), page) == kCreditsPages.end())
        UpdateSelection(*context);
    const bool back = WasActionPressed(*context, input_name::kBack);
    // A BACK that resumed the race has ended the pause runner: a START of the same frame must
    // not end the runner under it as well.
    const bool resumed = back && !ErrorPopupShown() && GoBack();
    if (!resumed && WasActionPressed(*context, input_name::kStart) && !ErrorPopupShown())
        GoBackToTheRace();
    cPRGame* game = cPRGame::Instance();
    // Uses BACK as read above, so it stops a running roll even when an error popup blocked the
    // back step.
    if (back && game != nullptr && game->Credits().Page() != GameCredits::kNotRunning)
        game->StopCredits();
}

void PauseMenuInput::SuspendNavigation()
{
    ControllerManager* controllers = GameControllers();
    if (controllers == nullptr)
        return;
    // The context of every slot is suspended, not only the lead's, because Update reads whichever
    // slot is lead when it runs.
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        if (const std::shared_ptr<InputContext> context = controllers->FindContext(slot, input_name::kPauseControl))
            context->SuspendMenuNavigation();
    }
}

void PauseMenuInput::UpdateDriverScorePage(const InputContext& context)
{
    if (WasActionPressed(context, input_name::kSquare))
        CycleView(m_driverScoreView, "switchLeaderboardGlobal");
    if (WasActionPressed(context, input_name::kButtonLb))
        ShowSelectedRowProfile();
}

void PauseMenuInput::UpdateTimeLeaderboardPage(const InputContext& context)
{
    if (WasActionPressed(context, input_name::kSquare))
        CycleView(m_timeLeaderboardView, "switchTimeLeaderboardGlobal");
    // The class, layout and direction steps need the content system; SQUARE and BUTTON_LB work
    // without it.
    if (GameContentSystem* content = GameContentSystem::Instance()) {
        if (WasActionPressed(context, input_name::kTriangle))
            content->NextLeaderboardClass();
        if (context.NavigationLeft())
            content->PreviousLeaderboardLayout();
        if (context.NavigationRight())
            content->NextLeaderboardLayout();
        if (WasActionPressed(context, input_name::kButtonRb)) {
            int32_t& variant = content->LeaderboardTimeTrialModeIndex;
            // A variant below 3 moves up by 3 and one of 3 or more moves down by 3, so 1 becomes 4
            // and 4 becomes 1, and two presses return to the start.
            variant += variant < kDirectionVariants ? kDirectionVariants : -kDirectionVariants;
        }
    }
    if (WasActionPressed(context, input_name::kButtonLb))
        ShowSelectedRowProfile();
}

void PauseMenuInput::ShowSelectedRowProfile()
{
    const GameStatsManager* stats = GameStatsManager::Instance();
    // -1 without the statistics manager; a negative row opens nothing, and neither does a missing
    // service.
    const int32_t row = stats != nullptr ? stats->ProfileRow() : -1;
    if (row >= 0 && m_services.showRowProfile)
        m_services.showRowProfile(row);
}

void PauseMenuInput::UpdateSelection(const InputContext& context)
{
    UserInterfaceSystem& ui = *m_ui;
    // The main group moves first, then ACCEPT presses its selected button, then the sub-group
    // moves along its own layout.
    Step(ui.GetCurrentGroupLayout(), context, [&ui](int32_t step) { ui.MoveGroupSelection(step, false); });
    if (WasActionPressed(context, input_name::kAccept)) {
        // The result of PressSelectedButton chooses the press sound.
        PlayPressSound(ui.PressSelectedButton(0));
    }
    Step(ui.GetCurrentSubGroupLayout(), context, [&ui](int32_t step) { ui.MoveSubGroupSelection(step); });
}

bool PauseMenuInput::GoBack()
{
    // The two globals bracket the page change whether or not it succeeds.
    CallPauseMenu("backPageClear");
    const bool wentBack = m_ui->backToPreviousPage();
    CallPauseMenu("backPageClearFinished");
    // No earlier page means the first page was showing, so BACK ends the pause runner.
    if (!wentBack)
        PopGameStateTaskList();
    PlayUiSound(kDeclineSound);
    return !wentBack;
}

void PauseMenuInput::GoBackToTheRace()
{
    PlayUiSound(kDeclineSound);
    // Steps back until backToPreviousPage reports no earlier page, leaving the first page current,
    // then ends the runner.
    while (m_ui->backToPreviousPage()) {
    }
    PopGameStateTaskList();
}
