#pragma once
// cEffectPhysicsLink: the effects' physics port served by the current world's physics scene. The
// world sees both, so it registers the one link at program start and runs the physical
// particles' queued commands before each physics step. A particle's physics object is a
// dynamic sphere of the particle's size, bound to the particle's model clone, which the physics
// scene then moves. Every call is a no-op (null) while no world has a physics scene.

#include "engine/effects/effect_physics_port.h"

class cEffectPhysicsLink final : public cEffectPhysicsPort {
public:
    NxScene* FluidScene() override;
    cObject* CreateParticleObject(const float3& position, const float3& velocity, float size, bool gravity,
                                  c3DNode* node) override;
    void RemoveParticleObject(cObject& object) override;
};
