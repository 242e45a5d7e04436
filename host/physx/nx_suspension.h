#pragma once
// The suspension loads of an actor's wheels in contact for one step, solved together so that
// stiff springs and strong dampers stay stable on a light or small-inertia body: each wheel is
// a soft constraint along its contact normal (spring and damper taken at the end of the step),
// and a few Gauss-Seidel sweeps share the body between the wheels (stand-in internal).

#include "host/physx/nx_foundation.h"

#include <vector>

class NxActor;

struct NxSuspensionContact {
    NxVec3 point;             // contact point, world
    NxVec3 normal;            // ground normal, world
    NxVec3 otherVelocity;     // velocity of the touched surface at the point
    float compression = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;
};

// The load (N, never negative) of each contact over a step of dt, given the forces already
// applied to the actor and its gravity.
std::vector<float> NxSolveSuspension(const NxActor& actor, const std::vector<NxSuspensionContact>& contacts, float dt);

// The mass a body shows to a push along the unit `direction` at `point` (world), its turning
// included.
float NxEffectiveMass(const NxActor& actor, const NxVec3& point, const NxVec3& direction);
