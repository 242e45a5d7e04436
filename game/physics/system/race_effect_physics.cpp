/*
 * Implements the effects' physics port: fluids go straight to the race scene, and particle spheres
 * go to a second scene that is built on demand. CreateParticleObject makes that scene on its first
 * call, creates a mirrored sphere, places its clone, and lists the object. MoveParticleObjects
 * steps the listed spheres and moves their clones. TakeOut and ReleaseParticleObjects unlist
 * objects and clear their Port and Actor, so an object's destructor never reaches a port or scene
 * that is gone.
 */
#include "game/physics/system/race_effect_physics.h"

#include "engine/core/math/mat4x3.h"
#include "engine/physics/ph_scene.h"
#include "engine/scene/node/three_d_node.h"
#include "game/physics/core/physx_core.h"
#include "host/physx/nx_physics.h"

#include <algorithm>
#include <memory>

cRaceParticleObject::~cRaceParticleObject()
{
    // An object still listed unlists itself and frees its sphere; then it drops the clone
    // reference taken at creation.
    if (Port != nullptr)
        Port->TakeOut(*this);
    if (Node != nullptr)
        Node->Release();
}

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRaceParticleObject);

namespace {

// Floor on the sphere radius: a size of 0.004 would give 0.002, so it becomes 0.005.
constexpr float kMinimumRadius = 0.005f;
constexpr float kDensity = 1.0f;

// z mirrored: between the effects' coordinates and the race scene's, both ways.
NxVec3 Mirrored(const float3& v) { return {v.x, v.y, -v.z}; }

// The sphere's pose in the effects' coordinates: A x M x A with A = diag(1, 1, -1).
mat4x3 EffectPose(const NxMat34& pose)
{
    // Entry (r, c) is scaled by sign[r] × sign[c], so row 2 and column 2 flip except (2, 2), which
    // flips twice. The translation's z is negated: (1, 5, -2) becomes (1, 5, 2).
    static constexpr float kSign[3] = {1.0f, 1.0f, -1.0f};
    const float t[3] = {pose.t.x, pose.t.y, pose.t.z};
    mat4x3 m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = pose.M.m[r][c] * kSign[r] * kSign[c];
        m.m[r][3] = t[r] * kSign[r];
    }
    return m;
}

void Place(c3DNode& node, const mat4x3& pose)
{
    c3DNode* parent = node.Parent();
    // A node with a parent takes the pose relative to its parent's world matrix; a root node takes
    // the pose as it is.
    node.SetLocalMatrix(parent != nullptr ? Mat4x3Multiply(Mat4x3Inverse(parent->GetWorldMatrix()), pose) : pose);
}

// A copy of a static actor's solid shapes in `target`, on the default material; nothing for an
// actor with none.
void CopyStaticActor(NxActor& actor, NxScene& target)
{
    NxActorDesc desc;
    actor.saveToDesc(desc);
    // Clearing the body makes the copy static; userData and name are dropped so the copy points at
    // nothing of the race's.
    desc.body = nullptr;
    desc.userData = nullptr;
    desc.name = nullptr;
    // Owns the shape descriptors that desc.shapes points to until createActor has read them.
    std::vector<std::unique_ptr<NxShapeDesc>> shapes;
    NxShape* const* sourceShapes = actor.getShapes();
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        if (sourceShapes[i]->isTrigger())
            continue;
        std::unique_ptr<NxShapeDesc> shape = SaveShapeDesc(*sourceShapes[i]);
        // A shape SaveShapeDesc cannot copy is skipped.
        if (shape == nullptr)
            continue;
        // Index 0 is used because the race's material indices have no meaning in the target scene.
        shape->materialIndex = 0;
        shape->userData = nullptr;
        desc.shapes.push_back(shape.get());
        shapes.push_back(std::move(shape));
    }
    if (!desc.shapes.empty())
        target.createActor(desc);
}

}  // namespace

RaceEffectPhysicsPort::~RaceEffectPhysicsPort()
{
    ReleaseParticleObjects();
}

NxScene* RaceEffectPhysicsPort::FluidScene()
{
    return m_core.GetScene();
}

NxScene* RaceEffectPhysicsPort::MakeParticleScene()
{
    NxScene* race = m_core.GetScene();
    NxPhysicsSDK* sdk = m_core.GetSdk();
    // Returns the existing scene, or null while there is no race scene or SDK.
    if (m_particleScene != nullptr || race == nullptr || sdk == nullptr)
        return m_particleScene;
    NxSceneDesc desc;
    desc.gravity = race->getGravity();
    // No ground plane, so only the copied level stops the spheres.
    desc.groundPlane = false;
    m_particleScene = sdk->createScene(desc);
    if (m_particleScene == nullptr)
        return nullptr;
    // A fixed step of the race's length with one substep.
    m_particleScene->setTiming(PhysXCore::kStepLength, 1, NX_TIMESTEP_FIXED);
    NxActor** actors = race->getActors();
    for (NxU32 i = 0; i < race->getNbActors(); ++i)
        if (!actors[i]->isDynamic())
            CopyStaticActor(*actors[i], *m_particleScene);
    return m_particleScene;
}

cObject* RaceEffectPhysicsPort::CreateParticleObject(const float3& position, const float3& velocity, float size,
                                                     bool gravity, c3DNode* node)
{
    NxScene* scene = MakeParticleScene();
    if (scene == nullptr)
        return nullptr;
    NxSphereShapeDesc shape;
    // size is a diameter, so 0.2 gives radius 0.1.
    shape.radius = std::max(size * 0.5f, kMinimumRadius);
    NxBodyDesc body;
    // Velocity and position are mirrored into the race frame: a birth at (1, 5, 2) lands at (1, 5,
    // -2).
    body.linearVelocity = Mirrored(velocity);
    if (!gravity)
        body.flags |= NX_BF_DISABLE_GRAVITY;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    desc.density = kDensity;
    desc.globalPose.t = Mirrored(position);
    NxActor* actor = scene->createActor(desc);
    if (actor == nullptr)
        return nullptr;
    auto* object = new cRaceParticleObject;
    if (object == nullptr) {
        scene->releaseActor(*actor);
        return nullptr;
    }
    // This reference belongs to the caller; the list holds none.
    object->AddRef();
    object->Port = this;
    object->Actor = actor;
    object->Node = node;
    if (node != nullptr) {
        node->AddRef();
        // The clone is placed at the birth pose at once, before any step.
        Place(*node, EffectPose(actor->getGlobalPose()));
    }
    m_objects.push_back(object);
    return object;
}

void RaceEffectPhysicsPort::RemoveParticleObject(cObject& object)
{
    auto listed = std::find(m_objects.begin(), m_objects.end(), &object);
    // Objects not on this list are ignored.
    if (listed != m_objects.end())
        TakeOut(**listed);
}

void RaceEffectPhysicsPort::TakeOut(cRaceParticleObject& object)
{
    std::erase(m_objects, &object);
    // Clearing Port stops the destructor from taking the object out a second time.
    object.Port = nullptr;
    // The sphere is released only while its scene still exists.
    if (object.Actor != nullptr && m_particleScene != nullptr)
        m_particleScene->releaseActor(*object.Actor);
    object.Actor = nullptr;
}

void RaceEffectPhysicsPort::MoveParticleObjects()
{
    // Nothing is stepped before the first sphere or after the last one leaves.
    if (m_particleScene == nullptr || m_objects.empty())
        return;
    m_particleScene->simulate(PhysXCore::kStepLength);
    // Blocks for the results so the poses read below are this step's.
    m_particleScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    for (cRaceParticleObject* object : m_objects)
        if (object->Node != nullptr)
            Place(*object->Node, EffectPose(object->Actor->getGlobalPose()));
}

void RaceEffectPhysicsPort::ReleaseParticleObjects()
{
    for (cRaceParticleObject* object : m_objects) {
        // Objects are only unlinked; their owners keep them, and their destructors then skip
        // TakeOut.
        object->Actor = nullptr;
        object->Port = nullptr;
    }
    m_objects.clear();
    if (m_particleScene != nullptr)
        m_particleScene->getPhysicsSDK().releaseScene(*m_particleScene);
    m_particleScene = nullptr;
}
