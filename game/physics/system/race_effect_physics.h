#pragma once
// RaceEffectPhysicsPort: the effects' physics port served by the race's physics. Physical-fluid
// particles live in the race's own scene, which the race steps; the fluids keep the effects'
// coordinates, whose z is mirrored against the race scene's: that changes nothing for particles
// that only fall along y and collide with no shape.
// A "Physical Object" particle is a small dynamic sphere that carries the particle's model clone.
// The spheres live in a scene of their own beside the race's, made at the first sphere with
// copies of the race scene's static actors (the level's ground and walls, triggers left out): they
// bounce off the level but never touch a car or a prop, and adding them to the race's scene would
// reorder its contact solving and so change the race. MoveParticleObjects, after each race step,
// steps that scene by the same 1/60 s and places every clone at its sphere's pose. Births and
// poses are mirrored on their way (A x M x A with A = diag(1, 1, -1)).
// ReleaseParticleObjects, before the race scene goes, releases the spheres and their scene: their
// particles keep their objects, which then carry nothing. An object released without being taken
// out takes itself out. Main thread only.

#include "engine/effects/effect_physics_port.h"

#include <cstdint>
#include <vector>

class NxActor;
class PhysXCore;
class RaceEffectPhysicsPort;

// A "Physical Object" particle's physics object: its sphere and the clone it carries (one
// reference held). Its port lists it until it is taken out or the scenes go.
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
    explicit RaceEffectPhysicsPort(const PhysXCore& core) : m_core(core) {}
    ~RaceEffectPhysicsPort();
    RaceEffectPhysicsPort(const RaceEffectPhysicsPort&) = delete;
    RaceEffectPhysicsPort& operator=(const RaceEffectPhysicsPort&) = delete;

    NxScene* FluidScene() override;
    // A sphere of diameter `size` (radius at least 5 mm), density 1, in the particles' scene;
    // null without a race scene.
    cObject* CreateParticleObject(const float3& position, const float3& velocity, float size, bool gravity,
                                  c3DNode* node) override;
    // Objects of another port are left alone.
    void RemoveParticleObject(cObject& object) override;

    // After the race step: steps the particles' scene and moves every carried clone to its sphere.
    void MoveParticleObjects();
    // Releases every sphere and the particles' scene; the race scene is about to go.
    void ReleaseParticleObjects();

    int32_t ParticleObjectCount() const { return static_cast<int32_t>(m_objects.size()); }
    // Null until the first sphere.
    NxScene* ParticleScene() const { return m_particleScene; }

private:
    friend class cRaceParticleObject;

    // Made with the copies of the race scene's static actors when still missing.
    NxScene* MakeParticleScene();
    // Unlists the object and releases its sphere.
    void TakeOut(cRaceParticleObject& object);

    const PhysXCore& m_core;
    NxScene* m_particleScene = nullptr;
    std::vector<cRaceParticleObject*> m_objects;   // not counted: an object leaves the list before it goes
};
