// The menus' NAVIGATION_CONTROL context. RETURN feeds both ACCEPT and ACCEPT_RETURN, and SPACE
// both ACCEPT_SPACE and SQUARE, so that two players can share the keyboard on the set-up pages.

#include "game/states/frontend/ui_control_manager.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"

namespace {

// Builds the menus' navigation input context for one controller from a table that maps each menu
// action to a source on two pad layouts and on the keyboard, each name hashed with StringHash.
// BuildNavigationContext adds the context only to a controller that has none yet, and pairs the
// table with the rumble output bindings.
constexpr uint32_t H(const char* name)
{
    // Because H is constexpr, the whole binding table below is built at compile time, which needs
    // StringHash to be usable in constant expressions.
    return StringHash(name);
}

// The columns are action, first pad layout, second pad layout and keyboard, and a 0 names no
// source in that column. BUTTON_Y feeds both REMOVE and TRIANGLE, so one pad press raises both
// actions.
constexpr cActionBindings kMenuNavigationInputs[] = {
    {H("MOVE_HORIZONTAL_ANALOGUE"), H("LEFT_ANALOGUE_STICK_X"), H("LEFT_ANALOGUE_STICK_X"), 0},
    {H("MOVE_VERTICAL_ANALOGUE"), H("LEFT_ANALOGUE_STICK_Y"), H("LEFT_ANALOGUE_STICK_Y"), 0},
    {H("MOVE_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("KEY_ARROW_LEFT")},
    {H("MOVE_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("KEY_ARROW_RIGHT")},
    {H("MOVE_UP"), H("DIRECTIONAL_PAD_UP"), H("DIRECTIONAL_PAD_UP"), H("KEY_ARROW_UP")},
    {H("MOVE_DOWN"), H("DIRECTIONAL_PAD_DOWN"), H("DIRECTIONAL_PAD_DOWN"), H("KEY_ARROW_DOWN")},
    {H("BACK"), H("BUTTON_B"), H("BUTTON_CIRCLE"), H("KEY_ESCAPE")},
    {H("ACCEPT"), H("BUTTON_A"), H("BUTTON_CROSS"), H("KEY_RETURN")},
    {H("ACCEPT_SPACE"), 0, 0, H("KEY_SPACE")},
    {H("ACCEPT_RETURN"), 0, 0, H("KEY_RETURN")},
    {H("START"), H("BUTTON_START"), H("BUTTON_START"), 0},
    {H("REMOVE"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), H("KEY_C")},
    {H("TRIANGLE"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), H("KEY_TAB")},
    {H("SQUARE"), H("BUTTON_X"), H("BUTTON_SQUARE"), H("KEY_SPACE")},
    {H("TEST_INFO_MESSAGE"), 0, 0, H("KEY_Y")},
    {H("TEST_RESPONSE_MESSAGE"), 0, 0, H("KEY_U")},
    {H("TEST_REMOVE_MESSAGE"), 0, 0, H("KEY_I")},
    {H("BUTTON_RB"), H("BUTTON_RB"), H("BUTTON_R1"), H("KEY_R")},
    {H("BUTTON_LB"), H("BUTTON_LB"), H("BUTTON_L1"), H("KEY_Q")},
};

}  // namespace

void UiControlManager::BuildNavigationContext(ControllerManager& controllers, uint32_t controllerId)
{
    // A controller that already has the context keeps the same object, so a second manager neither
    // replaces it nor resets its state.
    if (controllers.HasNavigationContext(controllerId))
        return;
    controllers.AddContext(
        MakeInputContext(input_name::kNavigationControl, kMenuNavigationInputs, RumbleOutputBindings()), controllerId);
}
