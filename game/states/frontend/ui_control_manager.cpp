#include "game/states/frontend/ui_control_manager.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/string_hash.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/game_system.h"
#include "game/ui/user_interface_system.h"

namespace {

constexpr int32_t kHorizontalLayout = 1;

}  // namespace

ControllerManager* GameControllers()
{
    GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->Controllers().get() : nullptr;
}

bool WasActionPressed(const InputContext& context, uint32_t actionId)
{
    return context.IsActionDown(actionId) && context.HasActionChanged(actionId);
}

void AddNavigationContexts()
{
    if (ControllerManager* controllers = GameControllers()) {
        for (uint32_t controller : input_name::kControllers)
            controllers->AddContext(MakeNavigationControlContext(), controller);
    }
}

float GameClockSeconds()
{
    const GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->GetGameClock().Time() : 0.0f;
}

UiControlManager::UiControlManager(UserInterfaceSystem& ui) : m_ui(ui)
{
    AddNavigationContexts();
}

void UiControlManager::Update()
{
    ControllerManager* controllers = GameControllers();
    if (controllers == nullptr)
        return;
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        const std::shared_ptr<InputContext> context = controllers->FindContext(slot, input_name::kNavigationControl);
        if (context == nullptr)
            continue;
        context->UpdateMenuNavigation();
        const bool horizontal = m_ui.GetCurrentGroupLayout() == kHorizontalLayout;
        const bool back = horizontal ? context->NavigationLeft() : context->NavigationUp();
        const bool on = horizontal ? context->NavigationRight() : context->NavigationDown();
        if (back != on)
            m_ui.MoveGroupSelection(on ? 1 : -1, false);
        if (WasActionPressed(*context, input_name::kAccept))
            m_ui.PressSelectedButton(0);
        else if (WasActionPressed(*context, input_name::kBack))
            m_ui.GoBackWithSound();
    }
}

bool UiControlManagerScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    const bool bound = AddMethod(
        "changeToState",
        [](ScriptValueList& arguments, ScriptValueList&) {
            if (GameSystem* game = GameSystem::Instance())
                game->States().Requests().PushBack(
                    {StateRequest::kChange, StringHash(arguments.StringAt(0)), 0.0f});
        },
        ScriptValueList::Of("s"), {});
    EndRegistration();
    return bound;
}
