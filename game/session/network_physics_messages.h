#pragma once
// Physics state of remote cars, received from the session's peers and applied by the physics
// core before the next step.

#include "game/states/game_message.h"

#include <cstdint>

// "NETWORK_PHYSICS_MESSAGE": pose and velocities of a remote car (world; rotation in rows).
struct NetworkPhysicsMessage : GameMessage {
    uint32_t carId = 0;
    float position[3] = {};
    float rotation[9] = {};
    float linearVelocity[3] = {};
    float angularVelocity[3] = {};
};

// "NETWORK_PHYSICS_ACCELERATION_MESSAGE": accelerations of a remote car (world).
struct NetworkPhysicsAccelerationMessage : GameMessage {
    uint32_t carId = 0;
    float linearAcceleration[3] = {};
    float angularAcceleration[3] = {};
};
