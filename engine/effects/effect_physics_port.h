#pragma once
// cEffectPhysicsPort: how physical particles reach the physics system, which stands beside the
// effects in the engine's order. The world, which sees both, registers its port at start-up and
// runs the particles' queued commands before each physics step (cParticleFluid::RunAllCommands);
// a game that steps a physics scene of its own registers its port in the world's place while that
// scene lives, runs the commands before its steps and releases the scene's fluids before the
// scene goes (cParticleFluid::ReleaseFluidsIn).
// Without a port physical particles get no fluid and no physics objects. Physics objects are the
// physics system's objects, handed through as counted cObject. Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"

class NxScene;
class c3DNode;

class cEffectPhysicsPort {
public:
    // The registered port; null when none is.
    static cEffectPhysicsPort* Instance() { return s_instance; }
    // `port` replaces the registered one (null: none).
    static void Register(cEffectPhysicsPort* port) { s_instance = port; }

    // The platform scene of the current physics scene; null without one.
    virtual NxScene* FluidScene() = 0;
    // A new physics object of size `size` at `position` moving at `velocity` (metres, per second),
    // falling unless `gravity` is false, that carries `node` (may be null); one reference for the
    // caller, null when none can be made.
    virtual cObject* CreateParticleObject(const float3& position, const float3& velocity, float size, bool gravity,
                                          c3DNode* node) = 0;
    // Takes the object out of its physics scene; the caller then drops its reference.
    virtual void RemoveParticleObject(cObject& object) = 0;

protected:
    ~cEffectPhysicsPort() = default;

private:
    static inline cEffectPhysicsPort* s_instance = nullptr;
};
