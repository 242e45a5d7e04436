/*
 * Connects the effects' physics port to the current world's physics scene. A single link object is
 * registered with the port during static initialisation. Each call looks up the scene again
 * through cWorld::Instance. A particle becomes a dynamic PhysX sphere actor wrapped in a cPHActor
 * that holds one cPHBody. That actor is bound to the particle's node and handed to the scene, and
 * RemoveParticleObject later takes it out of its scene.
 */
#include "engine/world/game/effect_physics_link.h"

#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_parts.h"
#include "engine/physics/ph_scene.h"
#include "engine/world/entity/world.h"
#include "host/physx/nx_scene.h"

#include <algorithm>

namespace {

cEffectPhysicsLink g_physicsLink;
// The comma expression lets a namespace-scope constant run Register during static initialisation,
// so no explicit setup call is needed.
const bool g_physicsLinkRegistered = (cEffectPhysicsPort::Register(&g_physicsLink), true);

constexpr float kMinimumRadius = 0.005f;

cPHScene* CurrentPhysicsScene()
{
    const cWorld* world = cWorld::Instance();
    return world != nullptr ? world->PhysicsScene() : nullptr;
}

}  // namespace

NxScene* cEffectPhysicsLink::FluidScene()
{
    cPHScene* scene = CurrentPhysicsScene();
    return scene != nullptr ? scene->PhysXScene() : nullptr;
}

cObject* cEffectPhysicsLink::CreateParticleObject(const float3& position, const float3& velocity, float size,
                                                  bool gravity, c3DNode* node)
{
    cPHScene* scene = CurrentPhysicsScene();
    NxScene* platform = scene != nullptr ? scene->PhysXScene() : nullptr;
    // While the scene is mid-step no actor is created; the caller gets null, as it does without a
    // world or PhysX scene.
    if (platform == nullptr || scene->IsSimulating()) {
        return nullptr;
    }
    NxSphereShapeDesc shape;
    // The radius is half the size, floored at kMinimumRadius: size 0.2 gives 0.1, size 0.004 gives
    // 0.002 and is raised to 0.005.
    shape.radius = std::max(size * 0.5f, kMinimumRadius);
    NxBodyDesc body;
    body.linearVelocity = NxVec3(velocity.x, velocity.y, velocity.z);
    if (!gravity) {
        body.flags |= NX_BF_DISABLE_GRAVITY;
    }
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    desc.density = 1.0f;
    desc.globalPose.t = NxVec3(position.x, position.y, position.z);
    // The shape and body descriptors are locals, read only during this call.
    NxActor* actor = platform->createActor(desc);
    if (actor == nullptr) {
        return nullptr;
    }
    auto* object = new (7) cPHActor;
    if (object == nullptr) {
        // Every failure after createActor releases the actor, so no PhysX actor is left without an
        // owner.
        platform->releaseActor(*actor);
        return nullptr;
    }
    object->AddRef();
    auto* physicsBody = new (7) cPHBody(actor);
    if (physicsBody == nullptr) {
        platform->releaseActor(*actor);
        // Drops the reference taken above before giving up.
        object->Release();
        return nullptr;
    }
    object->AddBody(physicsBody);
    object->SetHasDynamicBody();
    if (node != nullptr) {
        object->BindToNodes(node, false, false);
    }
    object->SetScene(scene);
    return object;
}

void cEffectPhysicsLink::RemoveParticleObject(cObject& object)
{
    // Objects of other classes were not made here and are ignored, as is an actor that no longer
    // has a scene.
    if (!object.IsA(cPHActor::Class())) {
        return;
    }
    auto& physicsObject = static_cast<cPHActor&>(object);
    if (cPHScene* scene = physicsObject.Scene()) {
        scene->RemoveObject(&physicsObject);
    }
}
