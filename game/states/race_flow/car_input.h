#pragma once
// How the race reads a car's controls from the CAR_CONTROL context of its controller slot. A
// human car combines the pad, its alternatives and the keyboard as the local players' number and
// the player's control scheme decide; a computer car reads the controls that its race AI writes
// into the context. A missing context reads 0 for every control. SWITCH_CAMERA switches the view
// of the player's follow camera. Main thread only.

#include <cstdint>
#include <optional>

class InputContext;
struct CarBody;

// Scheme 2: the alternative accelerator (split screen on one keyboard).
inline constexpr uint32_t kAlternativeControlScheme = 2;

struct CarInputs {
    float steering = 0.0f;   // s x |s|
    float brake = 0.0f;
    float accelerate = 0.0f;
    float boost = 0.0f;
    // The handling's drive demand, when a pedal asks for one; else it keeps its value.
    std::optional<float> driveDemand;
};

// The accelerator of a car: several local players: scheme 2 the secondary key, else the pad's
// two accelerators (at most 1); one player: ACCELERATE, else for a human car its secondary
// accelerators (at most 1).
float AcceleratorValue(const InputContext* context, bool human, bool severalPlayers, uint32_t scheme);

// Every control of a car. While `steeringLocked` a human car's steering stays 0.
CarInputs ReadCarInputs(const InputContext* context, bool human, bool severalPlayers, uint32_t scheme,
                        bool steeringLocked);

// The local player slots of the player settings; 0 without them.
int32_t LocalPlayerCount();
// The control scheme of the settings slot with the controller slot (the first slot when none
// has it); 0 without slots.
uint32_t ControlSchemeOfSlot(int32_t controllerSlot);

// SWITCH_CAMERA pressed (down and changed) on the car's controls: the alternate-view switch of the
// view of the car's player (the local player index of its settings slot, the first slot when
// none is the car's) flips; for the current profile's player the camera parameters' own switch
// of the first view flips too. Nothing without a context or a press.
void SwitchCameraOnPress(const InputContext* context, const CarBody& car);

// The sound-effect volume of a split screen of `localPlayers`: 0.5, 0.33 and 0.25 for 2, 3 and
// 4 players; none (the settings' volume stays) for any other number.
std::optional<float> SplitScreenSfxVolume(int32_t localPlayers);
