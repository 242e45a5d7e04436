#pragma once
// How the race reads a car's controls from the CAR_CONTROL context of its controller slot. A
// human car combines the pad, its alternatives and the keyboard as the local players' number and
// the player's control scheme decide; a computer car reads the controls that its race AI writes
// into the context. A missing context reads 0 for every control. Main thread only.

#include <cstdint>
#include <optional>

class InputContext;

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
