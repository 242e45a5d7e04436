#pragma once
// RaceEffectPhysicsPort: the effects' physics port served by the race's own physics scene, so
// that physical particles live in the scene that the race steps. A fluid particle is a particle of
// a fluid in that scene; a "Physical Object" particle is a small dynamic sphere in it that carries
// the particle's model clone: after each step MoveParticleObjects places every clone at its
// sphere's pose. The effects' coordinates mirror the race scene's z, so births and poses are
// mirrored on their way (A x M x A with A = diag(1, 1, -1)); fluids keep the effects' coordinates,
// which changes nothing for particles that only fall along y and collide with no shape. A sphere
// taken out while a step runs is released after its fetch. ReleaseParticleObjects, before the
// scene goes, releases every sphere at once: their particles keep their objects, which then carry
// nothing. An object released without being taken out takes itself out. Main thread only.

#include "engine/effects/effect_physics_port.h"

#include <cstdint>
#include <vector>

class NxActor;
class PhysXCore;
class RaceEffectPhysicsPort;

// A "Physical Object" particle's physics object in the race scene: its sphere and the clone it
// carries (one reference held). Its port lists it until it is taken out or the scene goes.
class cRaceParticleObject : public cObject {
    BRISOLT_CLASS(cRaceParticleObject, cObject);

public:
    ~cRaceParticleObject() override;

    RaceEffectPhysicsPort* Port = nullptr;   // null once unlisted
    NxActor* Actor = nullptr;                // null once released
    c3DNode* Node = nullptr;
};

class RaceEffectPhysicsPort final : public cEffectPhysicsPort {
public:
    explicit RaceEffectPhysicsPort(PhysXCore& core) : m_core(core) {}
    ~RaceEffectPhysicsPort();
    RaceEffectPhysicsPort(const RaceEffectPhysicsPort&) = delete;
    RaceEffectPhysicsPort& operator=(const RaceEffectPhysicsPort&) = delete;

    NxScene* FluidScene() override;
    // A sphere of diameter `size` (at least 1 cm), density 1, in the race scene's default
    // collision group (no contact reports); null without a scene or while a step runs.
    cObject* CreateParticleObject(const float3& position, const float3& velocity, float size, bool gravity,
                                  c3DNode* node) override;
    // Objects of another port are left alone.
    void RemoveParticleObject(cObject& object) override;

    // After the step's fetch: releases the spheres taken out during the step and moves every
    // carried clone to its sphere.
    void MoveParticleObjects();
    // Releases every sphere from the scene, which is about to go.
    void ReleaseParticleObjects();

    int32_t ParticleObjectCount() const { return static_cast<int32_t>(m_objects.size()); }

private:
    friend class cRaceParticleObject;

    bool Stepping() const;
    // Unlists the object and releases its sphere (after the fetch while a step runs).
    void TakeOut(cRaceParticleObject& object);
    void ReleasePending();

    PhysXCore& m_core;
    std::vector<cRaceParticleObject*> m_objects;   // not counted: an object leaves the list before it goes
    std::vector<NxActor*> m_pendingReleases;
};
