/*
 * Builds the game's input contexts from constant tables in which each row names an action and its
 * input for X360 pads, PS3 pads and keyboards, with 0 for no binding. MakeControl turns one row
 * into an InputControl that binds only the nonzero entries, and MakeInputContext adds one such
 * control per input row and per output row to a new context. The factory functions pair a context
 * name with its input table and, for the car and navigation contexts, the shared rumble output
 * table.
 */
#include "engine/platform/game_input_contexts.h"

#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"

#include <span>

namespace {

// constexpr, so every table below is hashed at compile time.
constexpr uint32_t H(const char* name)
{
    return StringHash(name);
}

// One input may drive several actions: BUTTON_A feeds both ACCELERATE_SECONDARY and BOOST on an
// X360 pad. Rows with 0, 0 are keyboard-only alternatives, and the analogue STEERING rows have no
// keyboard binding, so a keyboard steers only through the STEERING_LEFT and STEERING_RIGHT keys.
constexpr cActionBindings kCarInputs[] = {
    {H("ACCELERATE"), H("BUTTON_RT"), H("BUTTON_R2"), H("KEY_W")},
    {H("ACCELERATE_SECONDARY"), H("BUTTON_A"), H("BUTTON_CROSS"), 0},
    {H("ACCELERATE_KEY_SECONDARY"), 0, 0, H("KEY_ARROW_UP")},
    {H("BOOST"), H("BUTTON_A"), H("BUTTON_CROSS"), H("KEY_LSHIFT")},
    {H("BOOST_SPACE"), 0, 0, H("KEY_RSHIFT")},
    {H("BRAKE"), H("BUTTON_LT"), H("BUTTON_L2"), H("KEY_LCONTROL")},
    {H("BRAKE_PAD"), H("BUTTON_X"), H("BUTTON_SQUARE"), H("KEY_RCONTROL")},
    {H("STEERING"), H("LEFT_ANALOGUE_STICK_X"), H("LEFT_ANALOGUE_STICK_X"), 0},
    {H("STEERING_DIRECTION_X"), H("LEFT_ANALOGUE_STICK_X"), H("LEFT_ANALOGUE_STICK_X"), 0},
    {H("STEERING_DIRECTION_Y"), H("LEFT_ANALOGUE_STICK_Y"), H("LEFT_ANALOGUE_STICK_Y"), 0},
    {H("SWITCH_CAMERA"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), 0},
    {H("PAUSE"), H("BUTTON_START"), H("BUTTON_START"), H("KEY_ESCAPE")},
    {H("TIME_TRIAL_FINISH"), H("BUTTON_BACK"), H("BUTTON_SELECT"), H("KEY_END")},
    {H("STEERING_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("KEY_A")},
    {H("STEERING_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("KEY_D")},
    {H("STEERING_LEFT_ALT"), 0, 0, H("KEY_ARROW_LEFT")},
    {H("STEERING_RIGHT_ALT"), 0, 0, H("KEY_ARROW_RIGHT")},
    {H("TOGGLE_OBJECTS"), H("BUTTON_B"), H("BUTTON_CIRCLE"), H("KEY_SPACE")},
    {H("BOOST_RB"), H("BUTTON_RB"), H("BUTTON_R1"), 0},
};

// Output rows: the context's rumble actions map to the device's rumble inputs on both pad kinds;
// keyboards get none, so rumble set for a keyboard slot reaches no device value.
constexpr cActionBindings kRumbleOutputs[] = {
    {input_name::kRumbleLow, input_name::kLowRumble, input_name::kLowRumble, 0},
    {input_name::kRumbleHigh, input_name::kHighRumble, input_name::kHighRumble, 0},
};

constexpr cActionBindings kFlyByInputs[] = {
    {H("FLY_BY_EXIT"), H("BUTTON_A"), H("BUTTON_CROSS"), H("KEY_RETURN")},
    {H("PAUSE"), H("BUTTON_START"), H("BUTTON_START"), H("KEY_ESCAPE")},
};

// Keyboard-only rows; KEY_W also accelerates in the car context, since separate contexts may bind
// the same key.
constexpr cActionBindings kDebugKeyInputs[] = {
    {H("CAMERA_RELOAD_DATA_BUTTON_KEYS"), 0, 0, H("KEY_W")},
    {H("EDITOR_CONTROLLER_ENABLE_BUTTON_KEYS"), 0, 0, H("KEY_A")},
    {H("EXIT_STATE_BUTTON_KEY"), 0, 0, H("KEY_Q")},
    {H("RELOAD_VEHICLE_DATA_KEY"), 0, 0, H("KEY_E")},
    {H("REMOVE_CAR_KEY"), 0, 0, H("KEY_G")},
};

// Pad-only rows, so a keyboard slot never raises these actions.
constexpr cActionBindings kDebugPadInputs[] = {
    {H("CAMERA_RELOAD_DATA_BUTTON_PAD"), H("BUTTON_X"), H("BUTTON_SQUARE"), 0},
    {H("EDITOR_CONTROLLER_ENABLE_BUTTON_PAD"), H("BUTTON_LB"), H("BUTTON_L1"), 0},
    {H("EXIT_STATE_BUTTON_PAD"), H("BUTTON_START"), H("BUTTON_START"), 0},
    {H("RELOAD_VEHICLE_DATA_PAD"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), 0},
    {H("REMOVE_CAR_PAD"), H("BUTTON_A"), H("BUTTON_CROSS"), 0},
};

constexpr cActionBindings kNavigationInputs[] = {
    {H("MOVE_HORIZONTAL_ANALOGUE"), H("LEFT_ANALOGUE_STICK_X"), H("LEFT_ANALOGUE_STICK_X"), 0},
    {H("MOVE_VERTICAL_ANALOGUE"), H("LEFT_ANALOGUE_STICK_Y"), H("LEFT_ANALOGUE_STICK_Y"), 0},
    {H("MOVE_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("KEY_ARROW_LEFT")},
    {H("MOVE_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("KEY_ARROW_RIGHT")},
    {H("MOVE_UP"), H("DIRECTIONAL_PAD_UP"), H("DIRECTIONAL_PAD_UP"), H("KEY_ARROW_UP")},
    {H("MOVE_DOWN"), H("DIRECTIONAL_PAD_DOWN"), H("DIRECTIONAL_PAD_DOWN"), H("KEY_ARROW_DOWN")},
    {H("BACK"), H("BUTTON_B"), H("BUTTON_CIRCLE"), H("KEY_ESCAPE")},
    // The menus read ACCEPT and START from any device; the start page tells pads from the
    // keyboard by the _CONTROLLER and _KEY actions.
    {H("ACCEPT"), H("BUTTON_A"), H("BUTTON_CROSS"), H("KEY_RETURN")},
    {H("ACCEPT_CONTROLLER"), H("BUTTON_A"), H("BUTTON_CROSS"), 0},
    {H("ACCEPT_KEY"), 0, 0, H("KEY_RETURN")},
    {H("START"), H("BUTTON_START"), H("BUTTON_START"), H("KEY_SPACE")},
    {H("START_CONTROLLER"), H("BUTTON_START"), H("BUTTON_START"), 0},
    {H("START_KEY"), 0, 0, H("KEY_SPACE")},
    {H("REMOVE"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), H("KEY_Y")},
    {H("TRIANGLE"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), H("KEY_TAB")},
    {H("SQUARE"), H("BUTTON_X"), H("BUTTON_SQUARE"), H("KEY_B")},
};

// Bindings are added in X360, PS3, keyboard order and a 0 entry adds nothing, so a kind without a
// binding reads 0 for the action, as the controller tests show.
std::shared_ptr<InputControl> MakeControl(const cActionBindings& bindings)
{
    auto control = std::make_shared<InputControl>();
    if (bindings.x360Pad != 0)
        control->AddBinding(input_name::kX360Pad, bindings.x360Pad);
    if (bindings.ps3Pad != 0)
        control->AddBinding(input_name::kPs3Pad, bindings.ps3Pad);
    if (bindings.keyboard != 0)
        control->AddBinding(input_name::kKeyboard, bindings.keyboard);
    return control;
}

}  // namespace

// Every row gets a new control from MakeControl, so two contexts made from the same table share no
// controls and one slot's values cannot show up in another's.
std::shared_ptr<InputContext> MakeInputContext(uint32_t nameId, std::span<const cActionBindings> inputs,
                                               std::span<const cActionBindings> outputs)
{
    auto context = std::make_shared<InputContext>(nameId);
    for (const cActionBindings& input : inputs)
        context->AddInputAction(input.action, MakeControl(input));
    for (const cActionBindings& output : outputs)
        context->AddOutputAction(output.action, MakeControl(output));
    return context;
}

// The span views a static table, so it stays valid for the whole run.
std::span<const cActionBindings> RumbleOutputBindings()
{
    return kRumbleOutputs;
}

std::shared_ptr<InputContext> MakeCarControlContext()
{
    return MakeInputContext(input_name::kCarControl, kCarInputs, kRumbleOutputs);
}

std::shared_ptr<InputContext> MakeFlyByControlContext()
{
    // No outputs: the default empty span adds no output actions to this context.
    return MakeInputContext(input_name::kFlyByControl, kFlyByInputs);
}

std::shared_ptr<InputContext> MakeNavigationControlContext()
{
    return MakeInputContext(input_name::kNavigationControl, kNavigationInputs, kRumbleOutputs);
}

std::shared_ptr<InputContext> MakeDebugKeysContext()
{
    // The name is hashed at the call here; the other factories take their names from input_name.
    return MakeInputContext(H("DEBUG_CONTROLS_KEYS"), kDebugKeyInputs);
}

std::shared_ptr<InputContext> MakeDebugPadContext()
{
    return MakeInputContext(H("DEBUG_CONTROLS_PAD"), kDebugPadInputs);
}
