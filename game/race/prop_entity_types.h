#pragma once
// Race records of the physical props. Barrels carry the state their barrel system sets and the
// state the physics last reacted to; an exploding barrel's is the physics state of its blast.
// Loose tyres and traffic cones carry the knock timer a car's hit starts. Each is the body of the
// prop's game entity in the EntityDatabase.

#include "engine/platform/string_hash.h"
#include "game/app/game_entity_body.h"
#include "game/physics/core/exploding_barrel_physics_state.h"

#include <cstdint>

class cEntity;

struct SpilledBarrelEntityType : GameEntityBody {
    uint32_t barrelId = 0;
    int32_t state = 0;
    int32_t previousState = 0;
    cEntity* engineEntity = nullptr;
};

// Oil: 2 burst, 3 spilled and hidden. Water: 1 burst, 2 spilled and hidden.
struct OilBarrelEntityType : SpilledBarrelEntityType {
    static constexpr uint32_t kTypeId = StringHash("OilBarrelEntityType");
};
struct WaterBarrelEntityType : SpilledBarrelEntityType {
    static constexpr uint32_t kTypeId = StringHash("WaterBarrelEntityType");
};

struct ExplodingBarrelEntityType : GameEntityBody {
    static constexpr uint32_t kTypeId = StringHash("ExplodingBarrelEntityType");

    ExplodingBarrelPhysicsState physics;
    cEntity* engineEntity = nullptr;
};

struct KnockableEntityType : GameEntityBody {
    static constexpr float kKnockSeconds = 8.0f;
    uint32_t id = 0;
    float knockTimer = -1.0f;        // s; negative while idle
    uint32_t knockedActor = 0;       // the actor the last knock hit
};

struct TyreEntityType : KnockableEntityType {
    static constexpr uint32_t kTypeId = StringHash("TyreEntityType");
};
struct ConeEntityType : KnockableEntityType {
    static constexpr uint32_t kTypeId = StringHash("ConeEntityType");
};
