/*
 * Copies template physics objects into a platform scene and runs its steps. CloneObject rebuilds
 * each template actor from saved actor, body and shape descriptors, with materials remapped into
 * the target scene. It then remakes soft bodies and cloths, then joints between the copied actors.
 * Simulate and FetchResults bracket a step: queued actor releases happen before it, the batched
 * casts run alongside it, and afterwards moved dynamic bodies' nodes take their new poses and
 * deferred collision groups are applied. Shutdown releases the platform scene, after which the
 * step calls do nothing.
 */
#include "engine/physics/ph_scene.h"

#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_pose.h"
#include "engine/scene/node/three_d_node.h"
#include "host/physx/nx_physics.h"

#include <memory>
#include <vector>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHScene);

namespace {

// Copies of a source actor's shape descriptors, kept alive while the copy is created.
using cShapeDescs = std::vector<std::unique_ptr<NxShapeDesc>>;

// Saves a shape into a new descriptor of the matching kind; SaveShapeDesc picks both types from
// the shape's type.
template <typename Shape, typename Desc>
std::unique_ptr<NxShapeDesc> SaveShape(Shape* shape)
{
    auto desc = std::make_unique<Desc>();
    shape->saveToDesc(*desc);
    return desc;
}

// The copied joint keeps the original's settings but joins the given actors. Its user data is
// cleared so it does not point at the template's engine joint.
template <typename Desc>
NxJoint* CreateJointLike(const NxJoint& joint, NxActor* actor0, NxActor* actor1, NxScene& scene)
{
    Desc desc;
    joint.saveToDesc(desc);
    desc.actor[0] = actor0;
    desc.actor[1] = actor1;
    desc.userData = nullptr;
    return scene.createJoint(desc);
}

// Copies of a template's soft bodies or cloths, made again from their saved descriptors in the
// scene; a group other than -1 is given to the copy.
template <typename Part, typename Desc, typename Platform>
void CopyDeformables(const cSPtrArray<Part>& originals, Platform* (Part::*platformOf)() const, cPHActor& copy, NxScene& scene,
                     Platform* (NxScene::*create)(const Desc&), void (NxScene::*release)(Platform&),
                     void (cPHActor::*add)(Part*))
{
    for (int32_t i = 0; i < originals.Count(); ++i) {
        const Part* original = originals[i];
        const Platform* source = (original->*platformOf)();
        if (source == nullptr) {
            continue;
        }
        Desc desc;
        source->saveToDesc(desc);
        desc.userData = nullptr;
        Platform* made = (scene.*create)(desc);
        if (made == nullptr) {
            continue;
        }
        auto* part = new (7) Part(made);
        // When the engine part cannot be allocated, the platform object just made is released so
        // it is not left in the scene unowned.
        if (part == nullptr) {
            (scene.*release)(*made);
            continue;
        }
        part->SetName(original->GetName());
        // A group of -1 is not copied; the part keeps the group it was made with.
        if (original->Group() != -1) {
            part->SetGroup(original->Group());
        }
        (copy.*add)(part);
    }
}

// The copy's actor in the place that the template actor's body has among the template's bodies.
NxActor* CopiedActor(const NxActor* actor, const cPHActor& source, const cPHActor& copy)
{
    if (actor == nullptr) {
        return nullptr;
    }
    // The template actor's user data is its body, and that body's place among the template's
    // bodies picks the copy's body at the same place. Example: template body 1 maps to copy body
    // 1's actor. A place of -1, or one at or past the copy's body count, gives null.
    const int32_t index = source.Bodies().IndexOf(static_cast<cPHBody*>(actor->userData));
    return index >= 0 && index < copy.Bodies().Count() ? copy.Bodies()[index]->Actor() : nullptr;
}

template <typename T>
void RemoveBySwap(cArray<T>& list, int32_t index)
{
    // Order is not kept: the last element fills the gap, then the last slot is dropped. Removing
    // index 0 from [a, b, c] leaves [c, b].
    list[index] = list.Back();
    list.PopBack();
}

}  // namespace

std::unique_ptr<NxShapeDesc> SaveShapeDesc(NxShape& shape)
{
    switch (shape.getType()) {
    case NX_SHAPE_PLANE: return SaveShape<NxPlaneShape, NxPlaneShapeDesc>(shape.isPlane());
    case NX_SHAPE_SPHERE: return SaveShape<NxSphereShape, NxSphereShapeDesc>(shape.isSphere());
    case NX_SHAPE_BOX: return SaveShape<NxBoxShape, NxBoxShapeDesc>(shape.isBox());
    case NX_SHAPE_CAPSULE: return SaveShape<NxCapsuleShape, NxCapsuleShapeDesc>(shape.isCapsule());
    case NX_SHAPE_WHEEL: return SaveShape<NxWheelShape, NxWheelShapeDesc>(shape.isWheel());
    case NX_SHAPE_CONVEX: return SaveShape<NxConvexShape, NxConvexShapeDesc>(shape.isConvexMesh());
    case NX_SHAPE_MESH: return SaveShape<NxTriangleMeshShape, NxTriangleMeshShapeDesc>(shape.isTriangleMesh());
    default: return nullptr;
    }
}

void RemoveSharedBySwap(cSPtrArrayBase& list, int32_t index)
{
    list.SetAt(index, list.At(list.Count() - 1));
    list.RemoveAt(list.Count() - 1);
}

cPHScene::cPHScene(NxScene* scene) : m_scene(scene), m_queries(scene) {}

cPHScene::~cPHScene()
{
    Shutdown();
}

cPHActor* cPHScene::CloneObject(cPHScene* scene, cPHActor* source, const mat4x3* pose)
{
    if (source == nullptr || scene == nullptr) {
        return nullptr;
    }
    auto* copy = new (7) cPHActor;
    if (copy == nullptr) {
        return nullptr;
    }
    copy->SetName(source->GetName());
    copy->SetGroup(source->Group());
    for (int32_t i = 0; i < source->Bodies().Count(); ++i) {
        const cPHBody* original = source->Bodies()[i];
        NxActor* actor = original->Actor();
        // Actors without shapes, or whose copy fails, are left out, so the copy can have fewer
        // bodies than the template.
        if (actor == nullptr || actor->getNbShapes() == 0) {
            continue;
        }
        NxActor* cloned = scene->CloneActor(*actor, pose);
        if (cloned == nullptr) {
            continue;
        }
        if (cloned->isDynamic()) {
            copy->SetHasDynamicBody();
        }
        auto* body = new (7) cPHBody(cloned);
        if (body == nullptr) {
            // The platform actor just made is released when its engine body cannot be allocated.
            scene->m_scene->releaseActor(*cloned);
            continue;
        }
        body->SetName(original->GetName());
        copy->AddBody(body);
        body->SetGroup(original->Group());
        body->SetStatic(original->IsStatic());
        body->SetKinematic(original->IsKinematic());
    }
    CopyDeformables(source->SoftBodies(), &cPHSoftBody::SoftBody, *copy, *scene->m_scene, &NxScene::createSoftBody,
                    &NxScene::releaseSoftBody, &cPHActor::AddSoftBody);
    CopyDeformables(source->Cloths(), &cPHCloth::Cloth, *copy, *scene->m_scene, &NxScene::createCloth, &NxScene::releaseCloth,
                    &cPHActor::AddCloth);
    for (int32_t i = 0; i < source->Joints().Count(); ++i) {
        const cPHJoint* original = source->Joints()[i];
        if (original->Joint() == nullptr) {
            continue;
        }
        NxActor* actors[2] = {};
        original->Joint()->getActors(&actors[0], &actors[1]);
        NxJoint* cloned = scene->CloneJoint(*original->Joint(), CopiedActor(actors[0], *source, *copy),
                                            CopiedActor(actors[1], *source, *copy));
        if (cloned == nullptr) {
            continue;
        }
        auto* joint = new (7) cPHJoint(cloned);
        if (joint == nullptr) {
            scene->m_scene->releaseJoint(*cloned);
            continue;
        }
        joint->SetName(original->GetName());
        copy->AddJoint(joint);
    }
    copy->SetScene(scene);
    scene->m_objects.PushBack(copy);
    return copy;
}

NxActor* cPHScene::CloneActor(NxActor& actor, const mat4x3* pose)
{
    NxActorDesc desc;
    actor.saveToDesc(desc);
    NxBodyDesc body;
    // A dynamic actor keeps its body descriptor and the pose is dropped, so only static actors are
    // placed at `pose`.
    if (actor.saveBodyToDesc(body)) {
        desc.body = &body;
        pose = nullptr;
    }
    // The vector owns the shape descriptors until createActor returns, since desc.shapes holds
    // only raw pointers to them.
    cShapeDescs shapes;
    NxShape* const* sourceShapes = actor.getShapes();
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        std::unique_ptr<NxShapeDesc> shape = SaveShapeDesc(*sourceShapes[i]);
        // One shape of a kind SaveShapeDesc cannot copy leaves the whole actor out.
        if (shape == nullptr) {
            return nullptr;
        }
        // Material indices belong to a scene, so each one is translated from the template actor's
        // scene into this one.
        shape->materialIndex = RemapMaterial(shape->materialIndex, actor.getScene());
        if (pose != nullptr) {
            shape->localPose = ToPhysXPose(*pose);
        }
        desc.shapes.push_back(shape.get());
        shapes.push_back(std::move(shape));
    }
    return m_scene->createActor(desc);
}

NxJoint* cPHScene::CloneJoint(const NxJoint& joint, NxActor* actor0, NxActor* actor1)
{
    switch (joint.getType()) {
    case NX_JOINT_PRISMATIC: return CreateJointLike<NxPrismaticJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_REVOLUTE: return CreateJointLike<NxRevoluteJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_CYLINDRICAL: return CreateJointLike<NxCylindricalJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_SPHERICAL: return CreateJointLike<NxSphericalJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_POINT_ON_LINE: return CreateJointLike<NxPointOnLineJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_POINT_IN_PLANE: return CreateJointLike<NxPointInPlaneJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_DISTANCE: return CreateJointLike<NxDistanceJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_PULLEY: return CreateJointLike<NxPulleyJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_FIXED: return CreateJointLike<NxFixedJointDesc>(joint, actor0, actor1, *m_scene);
    case NX_JOINT_D6: return CreateJointLike<NxD6JointDesc>(joint, actor0, actor1, *m_scene);
    default: return nullptr;
    }
}

NxU16 cPHScene::RemapMaterial(NxU16 index, NxScene& source)
{
    // In the same scene, or for the default index 0, the index is already valid here. An index
    // with no source material falls back to 0.
    if (&source == m_scene || index == 0) {
        return index;
    }
    const NxMaterial* material = source.getMaterialFromIndex(index);
    if (material == nullptr) {
        return 0;
    }
    NxMaterialDesc desc;
    material->saveToDesc(desc);
    // Reuses the first material here whose descriptor equals the source's, up to and including the
    // highest index. Example: source material 1 maps to index 3 if index 3 here has the same
    // friction and restitution. Otherwise a new material is made and its index returned, or 0 if
    // creation fails.
    for (NxU32 target = 0; target <= m_scene->getHighestMaterialIndex(); ++target) {
        const NxMaterial* candidate = m_scene->getMaterialFromIndex(static_cast<NxMaterialIndex>(target));
        if (candidate != nullptr && candidate->desc() == desc) {
            return static_cast<NxU16>(target);
        }
    }
    const NxMaterial* created = m_scene->createMaterial(desc);
    return created != nullptr ? created->getMaterialIndex() : 0;
}

void cPHScene::RemoveObject(cPHActor* object)
{
    // SetScene runs while the list's reference still keeps the object alive.
    object->SetScene(nullptr);
    const int32_t index = m_objects.IndexOf(object);
    if (index >= 0) {
        RemoveSharedBySwap(m_objects, index);
    }
}

void cPHScene::Simulate(float elapsed)
{
    if (m_scene == nullptr) {
        return;
    }
    ReleasePendingActors();
    m_simulating = true;
    // The batch starts before the step, so the casts run alongside it.
    m_queries.Start();
    m_scene->simulate(elapsed);
    m_scene->flushStream();
}

void cPHScene::FetchResults()
{
    m_queries.Finish();
    if (m_simulating) {
        // Blocks only when a step runs; poses are still read when none did.
        m_scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    if (m_scene != nullptr) {
        ApplyActiveTransforms();
    }
    // Cleared before the deferred groups are applied, so IsSimulating already reads false while
    // they are set.
    m_simulating = false;
    ApplyDeferredGroups();
}

void cPHScene::StopRunning()
{
    if (m_scene == nullptr || !m_simulating) {
        return;
    }
    m_queries.Finish();
    m_scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    ApplyActiveTransforms();
    // The step is over, so queued actors are released now instead of at the next Simulate.
    ReleasePendingActors();
    m_simulating = false;
    m_queries.Clear();
}

void cPHScene::Shutdown()
{
    if (m_scene == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_objects.Count(); ++i) {
        m_objects[i]->SetScene(nullptr);
    }
    m_objects.Clear();
    ReleasePendingActors();
    // The scene query is released before the platform scene that it belongs to.
    m_queries.Release();
    m_scene->getPhysicsSDK().releaseScene(*m_scene);
    m_scene = nullptr;
    m_simulating = false;
}

void cPHScene::ReleaseActorLater(NxActor* actor)
{
    // Cleared now so ApplyActiveTransforms skips this actor until it is released.
    actor->userData = nullptr;
    m_releaseList.PushBack(actor);
}

void cPHScene::AddKinematic(cPHBody* body)
{
    m_kinematicBodies.PushBack(body);
}

void cPHScene::RemoveKinematic(cPHBody* body)
{
    const int32_t index = m_kinematicBodies.IndexOf(body);
    if (index >= 0) {
        RemoveBySwap(m_kinematicBodies, index);
    }
}

void cPHScene::DeferCollisionGroup(cPHActor* object, int32_t group)
{
    m_deferredObjects.EmplaceBack(object);
    m_deferredGroups.PushBack(group);
}

void cPHScene::ReleasePendingActors()
{
    for (NxActor* actor : m_releaseList) {
        m_scene->releaseActor(*actor);
    }
    m_releaseList.Clear();
}

void cPHScene::ApplyActiveTransforms()
{
    NxU32 count = 0;
    const NxActiveTransform* moved = m_scene->getActiveTransforms(count);
    for (NxU32 i = 0; i < count; ++i) {
        const NxActiveTransform& entry = moved[i];
        auto* body = static_cast<cPHBody*>(entry.userData);
        // Entries are skipped when the actor's user data no longer names the same body, as after
        // ReleaseActorLater clears it.
        if (entry.actor == nullptr || body == nullptr || entry.actor->userData != body) {
            continue;
        }
        c3DNode* node = body->Node();
        if (body->IsStatic() || body->IsKinematic() || node == nullptr) {
            continue;
        }
        const mat4x3 pose = FromPhysXPose(entry.actor2World);
        c3DNode* parent = node->Parent();
        // The local matrix is the world pose seen from the parent: the inverse of the parent's
        // world matrix times the pose. Example: an unrotated parent at (0, 2, 0) and an actor at
        // (0, 5, 0) give a local (0, 3, 0).
        node->SetLocalMatrix(parent != nullptr ? Mat4x3Multiply(Mat4x3Inverse(parent->GetWorldMatrix()), pose) : pose);
    }
}

void cPHScene::ApplyDeferredGroups()
{
    for (int32_t i = 0; i < m_deferredObjects.Count(); ++i) {
        // Objects destroyed since read as null weak references and are skipped. The others take
        // their groups in deferral order, so an object's last deferred group wins.
        if (auto* object = static_cast<cPHActor*>(m_deferredObjects[i].Get())) {
            object->SetCollisionGroup(m_deferredGroups[i]);
        }
    }
    m_deferredObjects.Clear();
    m_deferredGroups.Clear();
}
