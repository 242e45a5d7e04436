#include "game/states/pause/pause_control.h"

#include "engine/platform/controller_manager.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/ui/base/game_input_names.h"

#include <array>

namespace {

using namespace input_name;

// One action's inputs per device kind; 0 where the kind has no binding.
struct PauseBinding {
    uint32_t action;
    uint32_t x360Pad;
    uint32_t ps3Pad;
    uint32_t keyboard;
};

constexpr uint32_t kStickX = StringHash("LEFT_ANALOGUE_STICK_X");
constexpr uint32_t kStickY = StringHash("LEFT_ANALOGUE_STICK_Y");
constexpr uint32_t kPadLeft = StringHash("DIRECTIONAL_PAD_LEFT");
constexpr uint32_t kPadRight = StringHash("DIRECTIONAL_PAD_RIGHT");
constexpr uint32_t kPadUp = StringHash("DIRECTIONAL_PAD_UP");
constexpr uint32_t kPadDown = StringHash("DIRECTIONAL_PAD_DOWN");

// In the order the actions are added to the context.
constexpr std::array<PauseBinding, 14> kBindings = {{
    {kMoveHorizontalAnalogue, kStickX, kStickX, 0},
    {kMoveVerticalAnalogue, kStickY, kStickY, 0},
    {kMoveLeft, kPadLeft, kPadLeft, kKeyArrowLeft},
    {kMoveRight, kPadRight, kPadRight, kKeyArrowRight},
    {kMoveUp, kPadUp, kPadUp, kKeyArrowUp},
    {kMoveDown, kPadDown, kPadDown, kKeyArrowDown},
    {kBack, kButtonB, kButtonCircle, kKeyEscape},
    {kAccept, kButtonA, kButtonCross, kKeyReturn},
    {kStart, kButtonStart, kButtonStart, 0},
    {kRemove, kButtonY, kButtonTriangle, kKeyY},
    {kTriangle, kButtonY, kButtonTriangle, kKeyTab},
    {kSquare, kButtonX, kButtonSquare, kKeySpace},
    {kButtonRb, kButtonRb, kButtonR1, kKeyR},
    {kButtonLb, kButtonLb, kButtonL1, kKeyQ},
}};

std::shared_ptr<InputControl> MakeControl(const PauseBinding& binding)
{
    auto control = std::make_shared<InputControl>();
    control->AddBinding(kX360Pad, binding.x360Pad);
    control->AddBinding(kPs3Pad, binding.ps3Pad);
    if (binding.keyboard != 0)
        control->AddBinding(kKeyboard, binding.keyboard);
    return control;
}

}  // namespace

std::shared_ptr<InputContext> MakePauseControlContext()
{
    auto context = std::make_shared<InputContext>(kPauseControl);
    for (const PauseBinding& binding : kBindings)
        context->AddInputAction(binding.action, MakeControl(binding));
    return context;
}

void AddPauseControlContext(uint32_t controllerId)
{
    if (ControllerManager* controllers = GameControllers())
        controllers->AddContext(MakePauseControlContext(), controllerId);
}
