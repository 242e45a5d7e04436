#include "game/physics/system/race_effect_physics.h"

#include "engine/core/math/mat4x3.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/node/three_d_node.h"
#include "game/physics/core/physx_core.h"
#include "host/physx/nx_scene.h"

#include <algorithm>

cRaceParticleObject::~cRaceParticleObject()
{
    if (Port != nullptr)
        Port->TakeOut(*this);
    if (Node != nullptr)
        Node->Release();
}

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRaceParticleObject);

namespace {

constexpr float kMinimumRadius = 0.005f;
constexpr float kDensity = 1.0f;
// The particles' own actor group: no contact reports for any pair.
constexpr PhysXNameId kParticleObjectGroup = StringHash("ParticleObjectCollisionGroup");
// A groups-mask bit that only the level's static actors carry (all bits): the spheres bounce off
// the ground and the walls, never off a car or a prop.
constexpr NxU32 kStaticOnlyMaskBit = 1u << 1;

// z mirrored: between the effects' coordinates and the race scene's, both ways.
NxVec3 Mirrored(const float3& v) { return {v.x, v.y, -v.z}; }

// The sphere's pose in the effects' coordinates: A x M x A with A = diag(1, 1, -1).
mat4x3 EffectPose(const NxMat34& pose)
{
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
    node.SetLocalMatrix(parent != nullptr ? Mat4x3Multiply(Mat4x3Inverse(parent->GetWorldMatrix()), pose) : pose);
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

bool RaceEffectPhysicsPort::Stepping() const
{
    const NxScene* scene = m_core.GetScene();
    return scene != nullptr && scene->checkResults(NX_RIGID_BODY_FINISHED);
}

cObject* RaceEffectPhysicsPort::CreateParticleObject(const float3& position, const float3& velocity, float size,
                                                     bool gravity, c3DNode* node)
{
    NxScene* scene = m_core.GetScene();
    if (scene == nullptr || Stepping())
        return nullptr;
    NxSphereShapeDesc shape;
    shape.radius = std::max(size * 0.5f, kMinimumRadius);
    shape.groupsMask.bits0 = kStaticOnlyMaskBit;
    NxBodyDesc body;
    body.linearVelocity = Mirrored(velocity);
    if (!gravity)
        body.flags |= NX_BF_DISABLE_GRAVITY;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    desc.density = kDensity;
    desc.group = m_core.RegisterCollisionGroup(kParticleObjectGroup);
    desc.globalPose.t = Mirrored(position);
    NxActor* actor = scene->createActor(desc);
    if (actor == nullptr)
        return nullptr;
    auto* object = new cRaceParticleObject;
    if (object == nullptr) {
        scene->releaseActor(*actor);
        return nullptr;
    }
    object->AddRef();
    object->Port = this;
    object->Actor = actor;
    object->Node = node;
    if (node != nullptr) {
        node->AddRef();
        Place(*node, EffectPose(actor->getGlobalPose()));
    }
    m_objects.push_back(object);
    return object;
}

void RaceEffectPhysicsPort::RemoveParticleObject(cObject& object)
{
    auto listed = std::find(m_objects.begin(), m_objects.end(), &object);
    if (listed != m_objects.end())
        TakeOut(**listed);
}

void RaceEffectPhysicsPort::TakeOut(cRaceParticleObject& object)
{
    std::erase(m_objects, &object);
    object.Port = nullptr;
    if (object.Actor == nullptr)
        return;
    if (Stepping())
        m_pendingReleases.push_back(object.Actor);
    else if (NxScene* scene = m_core.GetScene())
        scene->releaseActor(*object.Actor);
    object.Actor = nullptr;
}

void RaceEffectPhysicsPort::ReleasePending()
{
    if (NxScene* scene = m_core.GetScene())
        for (NxActor* actor : m_pendingReleases)
            scene->releaseActor(*actor);
    m_pendingReleases.clear();
}

void RaceEffectPhysicsPort::MoveParticleObjects()
{
    ReleasePending();
    for (cRaceParticleObject* object : m_objects)
        if (object->Node != nullptr)
            Place(*object->Node, EffectPose(object->Actor->getGlobalPose()));
}

void RaceEffectPhysicsPort::ReleaseParticleObjects()
{
    ReleasePending();
    NxScene* scene = m_core.GetScene();
    for (cRaceParticleObject* object : m_objects) {
        if (scene != nullptr)
            scene->releaseActor(*object->Actor);
        object->Actor = nullptr;
        object->Port = nullptr;
    }
    m_objects.clear();
}
