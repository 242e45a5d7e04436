#include "game/states/frontend/start_page_runner.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/frontend/ui_frame.h"
#include "game/states/frontend_state.h"
#include "game/ui/game_system.h"

#include <array>

namespace {

constexpr uint32_t kAccept = StringHash("ACCEPT");
constexpr uint32_t kStart = StringHash("START");
constexpr uint32_t kRumbleLow = StringHash("RUMBLE_LOW");
constexpr int32_t kStartPageSlots = 4;
constexpr float kFirstFrameTime = 0.1f;

// Stands in for the profile selection: the first player takes the controller, and the menus
// follow at once.
void ChooseFirstPlayer(GameSystem& game, int32_t slot, bool keyboard)
{
    if (PlayerSettingsSystem* players = PlayerSettingsSystem::Instance()) {
        if (players->Slots.empty())
            players->Slots.emplace_back();
        players->Slots.front().controller = slot;
        players->Slots.front().keyboard = keyboard;
    }
    game.States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
}

}  // namespace

StartUpdateSubState::StartUpdateSubState(const TaskList& current) : PageRunner(current, StringHash(kLuaState))
{
    if (cResourceManager* resources = cResourceManager::Instance())
        resources->LoadPackage(cString(kPackage), 0);
    AddNavigationContexts();
    Pages().Classes().AddByName({"UiHighlightScrollGroup", "UiHighlightGroup", "UiGroup", "UiAppearenceGroup",
                                 "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite", "UserInterfaceSystem",
                                 "UiFont"},
                                Ui());
    Pages().RunScripts(std::array{kScript});
    OwnList()->Add(std::make_shared<ControllerUpdateStep>());
    OwnList()->Add(std::make_shared<StartPageUpdateStep>(Ui()));
    OwnList()->Add(std::make_shared<StartPageRenderStep>(Ui()));
    OwnList()->Add(std::make_shared<ErrorPopupPrepareStep>());
}

uint32_t StartPageUpdateStep::Execute()
{
    const float now = GameClockSeconds();
    const float dt = m_previous != 0.0f ? now - m_previous : kFirstFrameTime;
    StartPageInput(m_ui);
    m_ui.Update(dt);
    m_previous = now;
    return kTaskGoOn;
}

uint32_t StartPageRenderStep::Execute()
{
    DrawUserInterfaceFrame({&m_ui});
    return kTaskGoOn;
}

bool StartPageInput(UserInterfaceSystem& ui)
{
    GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return false;
    for (int32_t slot = 0; slot < kStartPageSlots; ++slot) {
        const std::shared_ptr<InputContext> context =
            game->Controllers()->FindContext(slot, input_name::kNavigationControl);
        if (context == nullptr)
            continue;
        context->SetOutputValue(kRumbleLow, 0.0f);
        if (ui.GetCurrentPageId() == StringHash(StartUpdateSubState::kStartPage) &&
            (WasActionPressed(*context, kStart) || WasActionPressed(*context, kAccept))) {
            ChooseFirstPlayer(*game, slot, context->DeviceKind() == kDeviceKindKeyboard);
            return true;
        }
        context->UpdateMenuNavigation();
    }
    return false;
}
