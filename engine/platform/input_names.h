#pragma once
// Ids of the names the game input layer uses itself, and the two conversions from names to
// numbers: device kind codes and controller slots. Every name is used as the StringHash of
// its upper-case text; ids are compared as numbers and no text is kept.

#include "engine/platform/string_hash.h"

#include <array>
#include <cstdint>

// Device kind codes; only X360 pads and keyboards receive devices on this platform.
inline constexpr int32_t kDeviceKindPs3Pad = 0;
inline constexpr int32_t kDeviceKindX360Pad = 1;
inline constexpr int32_t kDeviceKindWiimote = 2;
inline constexpr int32_t kDeviceKindKeyboard = 3;
inline constexpr int32_t kDeviceKindCount = 4;

inline constexpr int32_t kControllerSlotCount = 8;

namespace input_name {

inline constexpr uint32_t kPs3Pad = StringHash("PS3PAD");
inline constexpr uint32_t kX360Pad = StringHash("X360PAD");
inline constexpr uint32_t kWiimote = StringHash("WIIMOTE");
inline constexpr uint32_t kKeyboard = StringHash("KEYBOARD");

// Stands for "no binding"; no device has an input of this name.
inline constexpr uint32_t kDummy = StringHash("DUMMY");

inline constexpr std::array<uint32_t, kControllerSlotCount> kControllers = {
    StringHash("CONTROLLER_1"), StringHash("CONTROLLER_2"), StringHash("CONTROLLER_3"),
    StringHash("CONTROLLER_4"), StringHash("CONTROLLER_5"), StringHash("CONTROLLER_6"),
    StringHash("CONTROLLER_7"), StringHash("CONTROLLER_8"),
};

inline constexpr uint32_t kCarControl = StringHash("CAR_CONTROL");
inline constexpr uint32_t kFlyByControl = StringHash("FLY_BY_CONTROL");
inline constexpr uint32_t kNavigationControl = StringHash("NAVIGATION_CONTROL");

// The controls every car is driven by, whoever drives it.
inline constexpr uint32_t kAccelerate = StringHash("ACCELERATE");
inline constexpr uint32_t kBoost = StringHash("BOOST");
inline constexpr uint32_t kBrake = StringHash("BRAKE");
inline constexpr uint32_t kSteering = StringHash("STEERING");

// Output controls, levels 0.0 to 1.0, and the pad inputs they are bound to.
inline constexpr uint32_t kRumbleLow = StringHash("RUMBLE_LOW");
inline constexpr uint32_t kRumbleHigh = StringHash("RUMBLE_HIGH");
inline constexpr uint32_t kLowRumble = StringHash("LOW_RUMBLE");
inline constexpr uint32_t kHighRumble = StringHash("HIGH_RUMBLE");

// Menu movement read by InputContext::UpdateMenuNavigation.
inline constexpr uint32_t kMoveHorizontalAnalogue = StringHash("MOVE_HORIZONTAL_ANALOGUE");
inline constexpr uint32_t kMoveVerticalAnalogue = StringHash("MOVE_VERTICAL_ANALOGUE");
inline constexpr uint32_t kMoveLeft = StringHash("MOVE_LEFT");
inline constexpr uint32_t kMoveRight = StringHash("MOVE_RIGHT");
inline constexpr uint32_t kMoveUp = StringHash("MOVE_UP");
inline constexpr uint32_t kMoveDown = StringHash("MOVE_DOWN");

}

// The kind code of a device kind name; 0 for any name that is not a kind.
constexpr int32_t DeviceKindCode(uint32_t kindNameId)
{
    switch (kindNameId) {
    case input_name::kX360Pad: return kDeviceKindX360Pad;
    case input_name::kWiimote: return kDeviceKindWiimote;
    case input_name::kKeyboard: return kDeviceKindKeyboard;
    default: return kDeviceKindPs3Pad;
    }
}

// The slot 0..7 of "CONTROLLER_1".."CONTROLLER_8"; 0 for any other name.
constexpr int32_t ControllerIndex(uint32_t controllerNameId)
{
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        if (input_name::kControllers[slot] == controllerNameId)
            return slot;
    }
    return 0;
}
