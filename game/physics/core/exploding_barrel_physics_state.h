#pragma once
// The physics side of an exploding barrel while its blast grows.

#include "game/physics/core/physx_names.h"

#include <cstdint>

struct ExplodingBarrelPhysicsState {
    enum Phase : int32_t { kNone = 0, kGrowing = 2, kComplete = 3 };

    PhysXNameId barrelId = kNoPhysXName;   // actor, force field and explosion trigger sphere
    float explosionStartTime = 0.0f;       // game time s; 0 while no explosion runs
    int32_t explosionPhase = kNone;
    int32_t previousExplosionPhase = kNone;
};
