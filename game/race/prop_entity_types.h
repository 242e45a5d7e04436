#pragma once
// The bodies of the props' game entities: exploding, oil and water barrels, traffic cones and
// loose tyres. Barrels carry the state their barrel system sets, the previous state and the
// state's time; an exploding barrel also its countdown effect and the physics state of its
// blast. Cones and tyres carry the fade timer and the actor that a car's hit starts. Each body
// keeps a placement and a graphic-model component store from its construction; a prop spawned
// from a level node gets its placement component and physics actor from the race
// (game/race/entities/prop_set_up.h).

#include "engine/core/object/weak_ptr.h"
#include "engine/platform/string_hash.h"
#include "game/app/component_store.h"
#include "game/app/game_entity.h"
#include "game/app/game_entity_body.h"
#include "game/physics/core/exploding_barrel_physics_state.h"
#include "game/ui/base/game_names.h"
#include "game/ui/base/string_ids.h"

#include <cstdint>
#include <memory>
#include <utility>

// The common part of the props: the two component stores with room for one component each.
struct PropEntityBody : GameEntityBody {
    // The prop's level node, or the engine entity it was created with.
    cEntity* EngineEntity() const { return Entity().EngineEntity(); }
    // Files the two stores in the entity's component map (called once the entity holds the body).
    void AddComponentStores() const
    {
        Entity().SetComponent(kGraphicModelComponentDataId, std::make_shared<ComponentStore>(1));
        Entity().SetComponent(kSpatialComponentDataId, std::make_shared<ComponentStore>(1));
    }
};

struct BarrelEntityBody : PropEntityBody {
    float stateTime = -1.0f;
    int32_t state = 0;
    int32_t previousState = 0;
};

// Oil: 2 burst, 3 spilled and hidden. Water: 1 burst, 2 spilled and hidden.
struct OilBarrelEntityType : BarrelEntityBody {
    static constexpr uint32_t kTypeId = kOilBarrelEntityTypeId;
};
struct WaterBarrelEntityType : BarrelEntityBody {
    static constexpr uint32_t kTypeId = kWaterBarrelEntityTypeId;
};

struct ExplodingBarrelEntityType : BarrelEntityBody {
    static constexpr uint32_t kTypeId = kExplodingBarrelEntityTypeId;

    cWPtr countdownEffect;
    ExplodingBarrelPhysicsState physics;
};

struct FadingPropEntityBody : PropEntityBody {
    static constexpr float kFadeSeconds = 8.0f;

    // A car's hit: starts the fade timer with the actor it touched, unless the timer runs.
    void Knock(uint32_t actorId)
    {
        if (fadeTimer < 0.0f) {
            fadeTimer = kFadeSeconds;
            actor = actorId;
            ++s_startedFades;
        }
    }
    // The fades started since the last call: the fade pass leaves the prop lists alone while
    // none runs, so that a level's resting props cost nothing per tick.
    static int TakeStartedFades() { return std::exchange(s_startedFades, 0); }

    float fadeTimer = -1.0f;   // s; negative while not fading
    uint32_t actor = 0;        // the actor the first hit touched

private:
    static inline int s_startedFades = 0;
};

struct ConeEntityType : FadingPropEntityBody {
    static constexpr uint32_t kTypeId = kConeEntityTypeId;
};
struct TyreEntityType : FadingPropEntityBody {
    static constexpr uint32_t kTypeId = kTyreEntityTypeId;
};
