/*
 * Turns each input name into a 32-bit id at compile time with StringHash, inside namespace
 * input_name so these constants stay apart from the game's global ids. A constant equals the id of
 * a name in data only when the two texts are identical, so the spellings here, odd ones included,
 * must not be tidied. Being inline constexpr, each id has one definition across translation units
 * and can serve as a switch case label.
 */
#pragma once
// The game's input names, beside those the engine's input layer uses itself (input_names.h):
// contexts, actions and outputs, and the device inputs bindings name. "BUTTON_LB" and "BUTTON_RB"
// name both pad inputs and actions of the pause context.

#include "engine/platform/input_names.h"

#include <cstdint>

namespace input_name {

// Input contexts.
inline constexpr uint32_t kCameraControl = StringHash("CAMERA_CONTROL");
// The debug controls come as a keys context and a pad context with separate ids, while the lobby
// and interface debug contexts have one each.
inline constexpr uint32_t kDebugControlsKeys = StringHash("DEBUG_CONTROLS_KEYS");
inline constexpr uint32_t kDebugControlsPad = StringHash("DEBUG_CONTROLS_PAD");
inline constexpr uint32_t kDebugLobbyControl = StringHash("DEBUG_LOBBY_CONTROL");
inline constexpr uint32_t kDebugUiControl = StringHash("DEBUG_UI_CONTROL");
inline constexpr uint32_t kPauseControl = StringHash("PAUSE_CONTROL");

// Input actions and outputs.
inline constexpr uint32_t kAccelerateKeySecondary = StringHash("ACCELERATE_KEY_SECONDARY");
// ACCELERATE_SECONDARY and ACCELERATE_KEY_SECONDARY are distinct texts and so distinct ids, and a
// check against one never matches the other.
inline constexpr uint32_t kAccelerateSecondary = StringHash("ACCELERATE_SECONDARY");
// The text is "BOOSTSECONDARY" with no underscore, unlike its neighbours; writing
// "BOOST_SECONDARY" would give another id and stop it matching the data's name.
inline constexpr uint32_t kBoostsecondary = StringHash("BOOSTSECONDARY");
inline constexpr uint32_t kBoostRb = StringHash("BOOST_RB");
inline constexpr uint32_t kBoostSpace = StringHash("BOOST_SPACE");
inline constexpr uint32_t kBrakePad = StringHash("BRAKE_PAD");
inline constexpr uint32_t kSteeringDirectionX = StringHash("STEERING_DIRECTION_X");
inline constexpr uint32_t kSteeringDirectionY = StringHash("STEERING_DIRECTION_Y");
// Each steering direction has a plain and an _ALT name, four ids in all.
inline constexpr uint32_t kSteeringLeft = StringHash("STEERING_LEFT");
inline constexpr uint32_t kSteeringLeftAlt = StringHash("STEERING_LEFT_ALT");
inline constexpr uint32_t kSteeringRight = StringHash("STEERING_RIGHT");
inline constexpr uint32_t kSteeringRightAlt = StringHash("STEERING_RIGHT_ALT");
inline constexpr uint32_t kStrafeDown = StringHash("STRAFE_DOWN");
inline constexpr uint32_t kStrafeLeft = StringHash("STRAFE_LEFT");
inline constexpr uint32_t kStrafeRight = StringHash("STRAFE_RIGHT");
inline constexpr uint32_t kStrafeUp = StringHash("STRAFE_UP");
inline constexpr uint32_t kSwitchCamera = StringHash("SWITCH_CAMERA");
inline constexpr uint32_t kToggleObjects = StringHash("TOGGLE_OBJECTS");
inline constexpr uint32_t kFlyByExit = StringHash("FLY_BY_EXIT");
inline constexpr uint32_t kPause = StringHash("PAUSE");
// These action names differ from the device inputs below: "CROSS" and "BUTTON_CROSS" hash to
// separate ids, so code that tests the action and code that tests the button use different
// constants.
inline constexpr uint32_t kAccept = StringHash("ACCEPT");
inline constexpr uint32_t kBack = StringHash("BACK");
inline constexpr uint32_t kStart = StringHash("START");
inline constexpr uint32_t kRemove = StringHash("REMOVE");
inline constexpr uint32_t kTriangle = StringHash("TRIANGLE");
inline constexpr uint32_t kSquare = StringHash("SQUARE");
inline constexpr uint32_t kCircle = StringHash("CIRCLE");
inline constexpr uint32_t kCross = StringHash("CROSS");
inline constexpr uint32_t kUp = StringHash("UP");
inline constexpr uint32_t kDown = StringHash("DOWN");
inline constexpr uint32_t kLeft = StringHash("LEFT");
inline constexpr uint32_t kRight = StringHash("RIGHT");
inline constexpr uint32_t kLeftShoulder = StringHash("LEFT_SHOULDER");
inline constexpr uint32_t kRightShoulder = StringHash("RIGHT_SHOULDER");
// The suffixes of these paired names are not uniform: "_KEYS" here and for the editor button,
// "_KEY" for exit state, reload vehicle data and remove car, "_PAD" throughout; each must be
// written as the data writes it.
inline constexpr uint32_t kCameraReloadDataButtonKeys = StringHash("CAMERA_RELOAD_DATA_BUTTON_KEYS");
inline constexpr uint32_t kCameraReloadDataButtonPad = StringHash("CAMERA_RELOAD_DATA_BUTTON_PAD");
inline constexpr uint32_t kEditorControllerEnableButtonKeys = StringHash("EDITOR_CONTROLLER_ENABLE_BUTTON_KEYS");
inline constexpr uint32_t kEditorControllerEnableButtonPad = StringHash("EDITOR_CONTROLLER_ENABLE_BUTTON_PAD");
inline constexpr uint32_t kExitStateButtonKey = StringHash("EXIT_STATE_BUTTON_KEY");
inline constexpr uint32_t kExitStateButtonPad = StringHash("EXIT_STATE_BUTTON_PAD");
inline constexpr uint32_t kReloadVehicleDataKey = StringHash("RELOAD_VEHICLE_DATA_KEY");
inline constexpr uint32_t kReloadVehicleDataPad = StringHash("RELOAD_VEHICLE_DATA_PAD");
inline constexpr uint32_t kRemoveCarKey = StringHash("REMOVE_CAR_KEY");
inline constexpr uint32_t kRemoveCarPad = StringHash("REMOVE_CAR_PAD");

// Device kinds and device inputs.
inline constexpr uint32_t kButtonA = StringHash("BUTTON_A");
// Pad buttons named by letter, by symbol and by L/R number sit side by side here, each its own id.
inline constexpr uint32_t kButtonB = StringHash("BUTTON_B");
inline constexpr uint32_t kButtonX = StringHash("BUTTON_X");
inline constexpr uint32_t kButtonY = StringHash("BUTTON_Y");
inline constexpr uint32_t kButtonLb = StringHash("BUTTON_LB");
inline constexpr uint32_t kButtonRb = StringHash("BUTTON_RB");
inline constexpr uint32_t kButtonStart = StringHash("BUTTON_START");
inline constexpr uint32_t kButtonSelect = StringHash("BUTTON_SELECT");
inline constexpr uint32_t kButtonCross = StringHash("BUTTON_CROSS");
inline constexpr uint32_t kButtonCircle = StringHash("BUTTON_CIRCLE");
inline constexpr uint32_t kButtonSquare = StringHash("BUTTON_SQUARE");
inline constexpr uint32_t kButtonTriangle = StringHash("BUTTON_TRIANGLE");
inline constexpr uint32_t kButtonL1 = StringHash("BUTTON_L1");
inline constexpr uint32_t kButtonL2 = StringHash("BUTTON_L2");
// BUTTON_L2 and BUTTON_L2_ANALOGUE, and likewise the R2 pair, are separate ids, so a binding must
// use the exact text it means.
inline constexpr uint32_t kButtonL2Analogue = StringHash("BUTTON_L2_ANALOGUE");
inline constexpr uint32_t kButtonL3 = StringHash("BUTTON_L3");
inline constexpr uint32_t kButtonR1 = StringHash("BUTTON_R1");
inline constexpr uint32_t kButtonR2 = StringHash("BUTTON_R2");
inline constexpr uint32_t kButtonR2Analogue = StringHash("BUTTON_R2_ANALOGUE");
inline constexpr uint32_t kButtonR3 = StringHash("BUTTON_R3");
// Keyboard keys carry the KEY_ prefix and the arrow keys add ARROW_, so "KEY_UP" would not match
// any of them.
inline constexpr uint32_t kKeyArrowUp = StringHash("KEY_ARROW_UP");
inline constexpr uint32_t kKeyArrowDown = StringHash("KEY_ARROW_DOWN");
inline constexpr uint32_t kKeyArrowLeft = StringHash("KEY_ARROW_LEFT");
inline constexpr uint32_t kKeyArrowRight = StringHash("KEY_ARROW_RIGHT");
inline constexpr uint32_t kKeyReturn = StringHash("KEY_RETURN");
inline constexpr uint32_t kKeyEscape = StringHash("KEY_ESCAPE");
inline constexpr uint32_t kKeySpace = StringHash("KEY_SPACE");
inline constexpr uint32_t kKeyTab = StringHash("KEY_TAB");
inline constexpr uint32_t kKeyC = StringHash("KEY_C");
inline constexpr uint32_t kKeyQ = StringHash("KEY_Q");
inline constexpr uint32_t kKeyR = StringHash("KEY_R");
inline constexpr uint32_t kKeyW = StringHash("KEY_W");
inline constexpr uint32_t kKeyX = StringHash("KEY_X");
inline constexpr uint32_t kKeyY = StringHash("KEY_Y");
inline constexpr uint32_t kKeyZ = StringHash("KEY_Z");

}
