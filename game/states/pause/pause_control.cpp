/*
 * Builds the pause pages' input context from a fixed table of fourteen action bindings and
 * attaches it to a controller slot. In each binding the first name is the X360 pad's input, the
 * second the PS3 pad's and the third the keyboard key, where 0 means no key.
 */
#include "game/states/pause/pause_control.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/ui/base/game_input_names.h"

#include <array>

namespace {

using namespace input_name;

// String hashes of the pad input names, in the form the table expects.
constexpr uint32_t kStickX = StringHash("LEFT_ANALOGUE_STICK_X");
constexpr uint32_t kStickY = StringHash("LEFT_ANALOGUE_STICK_Y");
constexpr uint32_t kPadLeft = StringHash("DIRECTIONAL_PAD_LEFT");
constexpr uint32_t kPadRight = StringHash("DIRECTIONAL_PAD_RIGHT");
constexpr uint32_t kPadUp = StringHash("DIRECTIONAL_PAD_UP");
constexpr uint32_t kPadDown = StringHash("DIRECTIONAL_PAD_DOWN");

// In the order the actions are added to the context.
constexpr std::array<cActionBindings, 14> kBindings = {{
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

}  // namespace

std::shared_ptr<InputContext> MakePauseControlContext()
{
    // Each call makes a new context from the table. kRemove and kTriangle share the Y and triangle
    // buttons but use different keys.
    return MakeInputContext(kPauseControl, kBindings);
}

void AddPauseControlContext(uint32_t controllerId)
{
    // Does nothing when there is no controller manager.
    if (ControllerManager* controllers = GameControllers())
        controllers->AddContext(MakePauseControlContext(), controllerId);
}
