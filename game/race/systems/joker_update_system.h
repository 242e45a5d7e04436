#pragma once
// JokerUpdateSystem: the race system that fades out knocked cones and loose tyres. A car's first
// hit starts a prop's knock timer (eight seconds, set by the physics contact report); every race
// tick takes one 1/60 s step off it. During the last second the prop's model turns transparent
// with the time left; when the timer runs out the model is hidden, the prop's actor is frozen and
// every one of its shapes stops colliding, and the timer goes back to -1, so a prop fades once.
// It keeps only the number of fades running, to skip the lists while none does, and stays filed
// from the first race on.

#include "game/app/component_system_base.h"
#include "game/race/prop_entity_types.h"

#include <cstdint>
#include <functional>

class NxActor;

class JokerUpdateSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "JokerUpdateSystem";
    static constexpr float kFadeStep = 1.0f / 60.0f;

    // The PhysX actor of an actor id; null when it has none.
    using ActorLookup = std::function<NxActor*(uint32_t actorId)>;

    explicit JokerUpdateSystem(ActorLookup findActor = {}) : m_findActor(std::move(findActor)) {}

    // One fade step for every cone, then every tyre, in list order; nothing while no fade runs.
    void Update() override;
    void Reset() override {}

    // One fade step of one prop.
    void UpdateFade(FadingPropEntityBody& prop) const;

private:
    ActorLookup m_findActor;
    int m_runningFades = 0;   // after the last pass; the props' lists may have changed since
};
