/*
 * Builds and runs the start page. The constructor loads the package and gives the runner's own
 * list four steps, in this order: the controllers' step, the page update, its draw, and the error
 * popup's preparation. It then registers UI classes and runs the scripts and globals before
 * choosing the page and its group. Each tick, the update step feeds StartScreenInput, which begins
 * or finishes the application's profile selection. ChangeStartPage lets the application switch
 * pages, and the destructor unloads the package.
 */
#include "game/states/frontend/start_page_runner.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/app/required_package.h"
#include "game/states/start_state.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/frontend/ui_frame.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"

#include <span>

namespace {

constexpr uint32_t kAcceptKey = StringHash("ACCEPT_KEY");
constexpr uint32_t kAcceptController = StringHash("ACCEPT_CONTROLLER");
constexpr uint32_t kStartKey = StringHash("START_KEY");
constexpr uint32_t kStartController = StringHash("START_CONTROLLER");
// StartScreenInput polls slots 0 to 3 each tick, skipping any slot that has no navigation context.
constexpr int32_t kStartPageSlots = 4;
constexpr float kFirstFrameTime = 0.1f;

// The start state's runner, while it is the start page's, changes to the page.
void ChangeStartPage(uint32_t page)
{
    const GameSystem* game = GameSystem::Instance();
    const auto start = game != nullptr ? std::static_pointer_cast<StartState>(game->States().GetState(kStartStateId))
                                       : nullptr;
    // Does nothing if there is no game system or start state, or if the start runner is not a
    // StartUpdateSubState.
    if (auto* runner = start != nullptr ? dynamic_cast<StartUpdateSubState*>(start->StartRunner().get()) : nullptr)
        runner->Ui().changeToPage(page);
}

// True if either action was pressed, e.g. the start key or the accept key.
bool Pressed(const InputContext& context, uint32_t first, uint32_t second)
{
    return WasActionPressed(context, first) || WasActionPressed(context, second);
}

}  // namespace

StartUpdateSubState::StartUpdateSubState(const TaskList& current) : PageRunner(current, kStartStateId)
{
    BuildStartPage();
    // The changer looks the runner up on each call instead of holding this object.
    if (cPRGame* game = cPRGame::Instance())
        game->SetStartPageChanger(&ChangeStartPage);
}

StartUpdateSubState::~StartUpdateSubState()
{
    // Unloads the package that BuildStartPage loaded; this is skipped once the resource manager is
    // gone.
    if (cResourceManager* resources = cResourceManager::Instance())
        resources->UnloadPackage(cString(kPackage));
}

void StartUpdateSubState::BuildStartPage()
{
    cPRGame* game = cPRGame::Instance();
    if (game != nullptr)
        game->StartRenderThread(0);
    LoadRequiredPackage(kPackage);
    OwnList()->Add(std::make_shared<ControllerUpdateStep>());
    OwnList()->Add(std::make_shared<StartPageUpdateStep>(Ui()));
    OwnList()->Add(std::make_shared<StartPageRenderStep>(Ui()));
    OwnList()->Add(std::make_shared<ErrorPopupPrepareStep>());
    AddNavigationContexts();
    // These classes are registered with Ui() before any script runs.
    Pages().Classes().AddByName({"UiHighlightScrollGroup", "UiHighlightGroup", "UiGroup", "UiAppearenceGroup",
                                 "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite", "UserInterfaceSystem",
                                 "UiFont"},
                                Ui());
    // Scripts and globals alternate: the first script, then the first global, then the last script
    // and the last global.
    Pages().RunScripts(std::span(kScripts).first(1));
    Pages().CallGlobals(std::span(kGlobals).first(1));
    Pages().RunScripts(std::span(kScripts).last(1));
    Pages().CallGlobals(std::span(kGlobals).last(1));
    Ui().SetCurrentPageId(StringHash(kStartPage));
    // Group 0 of the start page is set to the start group.
    Ui().setPageGroupId(StringHash(kStartPage), 0, StringHash(kStartGroup));
    if (game != nullptr)
        game->StopRenderThread();
}

uint32_t StartPageUpdateStep::Execute()
{
    const float now = GameClockSeconds();
    // With m_previous at 0 (the first tick) dt is 0.1 s; otherwise it is the clock's difference,
    // e.g. 12.55 − 12.5 = 0.05.
    const float dt = m_previous != 0.0f ? now - m_previous : kFirstFrameTime;
    // Input is handled before Update, so the page reacts in the same tick.
    StartScreenInput(m_ui);
    m_ui.Update(dt);
    m_previous = now;
    return kTaskGoOn;
}

uint32_t StartPageRenderStep::Execute()
{
    DrawUserInterfaceFrame({&m_ui});
    return kTaskGoOn;
}

void StartScreenInput(UserInterfaceSystem& ui)
{
    GameSystem* game = GameSystem::Instance();
    cPRGame* application = cPRGame::Instance();
    // Without an application, only the rumble reset and menu navigation run for each slot.
    if (game == nullptr)
        return;
    // The keyboard feeds two slots, so one key press shows in both: the first slot to begin or
    // finish the profile selection in a tick is the only one that does.
    bool selectionMoved = false;
    for (int32_t slot = 0; slot < kStartPageSlots; ++slot) {
        const std::shared_ptr<InputContext> context =
            game->Controllers()->FindContext(slot, input_name::kNavigationControl);
        if (context == nullptr)
            continue;
        // Low rumble is set to zero on every polled slot each tick.
        context->SetOutputValue(input_name::kRumbleLow, 0.0f);
        const uint32_t page = ui.GetCurrentPageId();
        if (application != nullptr && !selectionMoved && page == StringHash(cPRGame::kAutosaveWarningPage) &&
            Pressed(*context, kAcceptKey, kAcceptController)) {
            application->FinishProfileSelection();
            selectionMoved = true;
        }
        // The key flag and the slot go to BeginProfileSelection. A press while a selection is
        // already running is ignored, and once a slot moves the selection, the keyboard's second
        // slot sees selectionMoved and does nothing.
        if (application != nullptr && !selectionMoved && page == StringHash(StartUpdateSubState::kStartPage)) {
            const bool key = Pressed(*context, kStartKey, kAcceptKey);
            const bool controller = Pressed(*context, kStartController, kAcceptController);
            if ((key || controller) && !application->IsSelectingProfile()) {
                application->BeginProfileSelection(key, slot);
                selectionMoved = true;
            }
        }
        // Navigation updates for every slot that has a context, whether or not the selection
        // moved.
        context->UpdateMenuNavigation();
    }
}
