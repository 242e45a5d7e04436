#pragma once
// RaceEffectPhysicsPort: the effects' physics port served by the race's own physics scene, so
// that physical-fluid particles live in the scene that the race steps. The race's physics has
// no physics objects that carry a scene node, so "Physical Object" particles get none in a race.
// The fluids keep the effects' coordinates, whose z is mirrored against the race scene's: that
// changes nothing for particles that only fall along y and collide with no shape, so their
// births and the positions drawn are handed through as they are. Main thread only.

#include "engine/effects/effect_physics_port.h"

class PhysXCore;

class RaceEffectPhysicsPort final : public cEffectPhysicsPort {
public:
    explicit RaceEffectPhysicsPort(const PhysXCore& core) : m_core(core) {}

    NxScene* FluidScene() override;
    cObject* CreateParticleObject(const float3&, const float3&, float, bool, c3DNode*) override { return nullptr; }
    void RemoveParticleObject(cObject&) override {}

private:
    const PhysXCore& m_core;
};
