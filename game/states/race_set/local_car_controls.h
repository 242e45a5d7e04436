#pragma once
// The reading of the local players' car controls, once per race tick after the physics: every
// car whose session player is on this machine takes STEERING, BRAKE, ACCELERATE and BOOST from
// the CAR_CONTROL context of its player's controller slot (the race-AI record's slot when the
// player record names none) into the first four words of its control block, which the car
// handling reads; its vehicle's steerInput follows the steering: steerInput += (-steering -
// steerInput) x 0.6. The race AI writes those contexts as a pad would. Main thread only.

#include <cstdint>

struct CarBody;

void UpdateLocalCarControls();

// The controller slot whose CAR_CONTROL drives the car: its player record's, else its race AI
// record's; -1 without either.
int32_t CarControllerSlot(const CarBody& car);
