// Descriptors, actors and force fields of the physics core.
#include "game/physics/core/physx_core.h"

#include "game/physics/core/physx_math.h"

#include <algorithm>

namespace {

NxMat34 LocalPose(const PhysXShapeRecord& record) { return {record.localRotation, record.localPosition}; }

NxForceFieldCoordinates CoordinatesFrom(uint32_t value)
{
    switch (value) {
    case 1: return NX_FFC_SPHERICAL;
    case 2: return NX_FFC_CYLINDRICAL;
    case 3: return NX_FFC_TOROIDAL;
    default: return NX_FFC_CARTESIAN;
    }
}

}  // namespace

// Stores one body descriptor per body id for CreateActor to look up. The descriptor stays owned
// here, and CreateActor hands the scene a raw pointer to it.
void PhysXCore::AddBodyDescriptor(const PhysXBodyRecord& record)
{
    // A second record for a body id that is already registered is ignored, so the first record
    // wins.
    if (m_bodyDescriptors.count(record.bodyId))
        return;
    auto desc = std::make_unique<NxBodyDesc>();
    // Only kinematic bodies take the record's mass, together with a unit inertia tensor; other
    // bodies keep the descriptor's default mass.
    if (record.bodyFlags & NX_BF_KINEMATIC) {
        desc->mass = record.mass;
        desc->massSpaceInertia = {1.0f, 1.0f, 1.0f};
    }
    // The centre of mass is kept only as the translation of the mass pose; CreateActor moves it
    // out of the descriptor and applies it after the actor exists.
    desc->massLocalPose.t = record.centreOfMass;
    desc->linearVelocity = record.linearVelocity;
    desc->angularVelocity = record.angularVelocity;
    desc->wakeUpCounter = record.wakeUpCounter;
    desc->linearDamping = record.linearDamping;
    desc->angularDamping = record.angularDamping;
    desc->maxAngularVelocity = record.maxAngularVelocity;
    desc->CCDMotionThreshold = record.ccdMotionThreshold;
    desc->sleepLinearVelocity = record.sleepLinearVelocity;
    desc->sleepAngularVelocity = record.sleepAngularVelocity;
    desc->solverIterationCount = record.solverIterationCount;
    desc->sleepEnergyThreshold = record.sleepEnergyThreshold;
    desc->sleepDamping = record.sleepDamping;
    desc->contactReportThreshold = record.contactReportThreshold;
    desc->flags = record.bodyFlags;
    m_bodyDescriptors.emplace(record.bodyId, std::move(desc));
}

const NxBodyDesc* PhysXCore::FindBodyDescriptor(PhysXNameId body) const
{
    return FindNamed(m_bodyDescriptors, body);
}

// Fills the fields that every actor shape type shares: material index, collision group (through
// RegisterCollisionGroup), flags, skin width and local pose.
void PhysXCore::FillShapeDescriptor(const PhysXShapeRecord& record, NxShapeDesc& desc)
{
    desc.materialIndex = FindMaterialIndex(record.materialId);
    desc.group = RegisterCollisionGroup(record.groupId);
    desc.shapeFlags = record.shapeFlags;
    // A negative skin width counts as not set, so the descriptor keeps its own skin width.
    if (record.skinWidth >= 0.0f)
        desc.skinWidth = record.skinWidth;
    desc.localPose = LocalPose(record);
}

// Fills the common fields and files the descriptor under its shape id and owner; the caller must
// already have set the fields that depend on the shape type.
void PhysXCore::RegisterShapeDescriptor(const PhysXShapeRecord& record, std::unique_ptr<NxShapeDesc> desc)
{
    FillShapeDescriptor(record, *desc);
    AddActorShapeDescriptor(record.shapeId, record.ownerId, std::move(desc));
}

// Takes ownership of the descriptor and indexes it under its owning actor; CreateActor finds an
// actor's shapes through this index.
void PhysXCore::AddActorShapeDescriptor(PhysXNameId shapeId, PhysXNameId owner, std::unique_ptr<NxShapeDesc> desc)
{
    // emplace fails for a shape id that is already registered. The new descriptor is then
    // destroyed and the owner index is left as it was, so no id is listed twice.
    if (m_actorShapes.emplace(shapeId, OwnedDescriptor<NxShapeDesc>{owner, std::move(desc)}).second) {
        std::vector<PhysXNameId>& shapes = m_actorShapeOwners[owner];
        // upper_bound keeps each owner's list sorted by shape id, whatever order the shapes arrive
        // in; for example, the ids {3, 9} plus 5 give {3, 5, 9}.
        shapes.insert(std::upper_bound(shapes.begin(), shapes.end(), shapeId), shapeId);
    }
}

// Force-field shapes take only the local pose from the record; material, group, flags and skin
// width are not copied.
void PhysXCore::RegisterForceFieldShape(const PhysXShapeRecord& record, std::unique_ptr<NxForceFieldShapeDesc> desc)
{
    desc->pose = LocalPose(record);
    // Any kind other than an include shape is filed as an exclude shape; the callers in this file
    // pass only the two force-field kinds.
    auto& registry = record.kind == kForceFieldIncludeShape ? m_includeShapes : m_excludeShapes;
    registry.emplace(record.shapeId, OwnedDescriptor<NxForceFieldShapeDesc>{record.ownerId, std::move(desc)});
}

// Builds a capsule either as an actor shape or as a force-field shape, depending on the record's
// kind. A shape id already present in the matching registry adds nothing, and so does any other
// kind.
void PhysXCore::AddCapsuleShapeDescriptor(const PhysXShapeRecord& record, const PhysXCapsuleSize& size)
{
    // The size record must belong to the same shape; otherwise nothing is added.
    if (size.shapeId != record.shapeId)
        return;
    if (record.kind == kActorShape && !HasActorShapeDescriptor(record.shapeId)) {
        auto desc = std::make_unique<NxCapsuleShapeDesc>();
        desc->height = size.height;
        desc->radius = size.radius;
        RegisterShapeDescriptor(record, std::move(desc));
    } else if ((record.kind == kForceFieldIncludeShape && !HasIncludeShapeDescriptor(record.shapeId)) ||
               (record.kind == kForceFieldExcludeShape && !HasExcludeShapeDescriptor(record.shapeId))) {
        auto desc = std::make_unique<NxCapsuleForceFieldShapeDesc>();
        desc->height = size.height;
        desc->radius = size.radius;
        RegisterForceFieldShape(record, std::move(desc));
    }
}

// Follows the same rules as the capsule above, with a radius only.
void PhysXCore::AddSphereShapeDescriptor(const PhysXShapeRecord& record, const PhysXSphereSize& size)
{
    if (size.shapeId != record.shapeId)
        return;
    if (record.kind == kActorShape && !HasActorShapeDescriptor(record.shapeId)) {
        auto desc = std::make_unique<NxSphereShapeDesc>();
        desc->radius = size.radius;
        RegisterShapeDescriptor(record, std::move(desc));
    } else if ((record.kind == kForceFieldIncludeShape && !HasIncludeShapeDescriptor(record.shapeId)) ||
               (record.kind == kForceFieldExcludeShape && !HasExcludeShapeDescriptor(record.shapeId))) {
        auto desc = std::make_unique<NxSphereForceFieldShapeDesc>();
        desc->radius = size.radius;
        RegisterForceFieldShape(record, std::move(desc));
    }
}

// Builds a wheel actor shape whose suspension comes from scaled factors and whose tyre curves are
// copies of registered tyre functions. It also fills the wheel record that the car and wheel-pose
// code reach through the shape's userData.
void PhysXCore::AddWheelShapeDescriptor(const PhysXWheelShapeRecord& wheel, const PhysXShapeRecord& record)
{
    const NxTireFunctionDesc* longitudinal = FindTyreFunction(wheel.longitudinalTyreFunction);
    const NxTireFunctionDesc* lateral = FindTyreFunction(wheel.lateralTyreFunction);
    // A wheel is added only when both tyre functions are registered, the record is an actor shape
    // and its id is new.
    if (record.kind != kActorShape || HasActorShapeDescriptor(record.shapeId) || !longitudinal || !lateral)
        return;
    auto desc = std::make_unique<NxWheelShapeDesc>();
    desc->radius = wheel.radius;
    // Each factor scales a fixed base: a suspension factor of 0.3 gives a travel of 0.12, a spring
    // factor of 2 gives 3000, and a damper factor of 0.5 gives 30.
    desc->suspensionTravel = wheel.suspensionFactor * 0.4f;
    desc->suspension.spring = wheel.springFactor * 1500.0f;
    desc->suspension.damper = wheel.damperFactor * 60.0f;
    desc->longitudinalTireForceFunction = *longitudinal;
    desc->lateralTireForceFunction = *lateral;
    desc->density = 0.00001f;
    desc->wheelFlags = NX_WF_INPUT_LAT_SLIPVELOCITY | NX_WF_INPUT_LNG_SLIPVELOCITY;
    // The record holds the steer, drive and brake choices as bits that UpdateCarPhysics tests on
    // every tick.
    PhysXWheelRecord& wheelRecord = GetWheelRecord(record.shapeId);
    wheelRecord.driveFlags = (wheel.steered ? PhysXWheelRecord::kSteered : 0u) |
                             (wheel.driven ? PhysXWheelRecord::kDriven : 0u) | (wheel.braked ? PhysXWheelRecord::kBraked : 0u);
    wheelRecord.wheelId = record.shapeId;
    // The shape's userData points at this record; UpdateCarPhysics, UpdateWheelPose and
    // GetWheelContact cast it back to PhysXWheelRecord.
    desc->userData = &wheelRecord;
    RegisterShapeDescriptor(record, std::move(desc));
}

// Builds a triangle-mesh shape from bytes that are already cooked. The shape id comes from the
// parameter, not from record.shapeId.
void PhysXCore::AddMeshShapeDescriptor(PhysXNameId shapeId, const PhysXShapeRecord& record, const uint8_t* bytes, size_t size)
{
    // Needs an actor-shape record, a new id, an SDK and a byte buffer.
    if (record.kind != kActorShape || HasActorShapeDescriptor(shapeId) || !m_sdk || !bytes)
        return;
    // Bytes the SDK cannot read as a mesh, such as the truncated buffer in the tests, give a null
    // mesh and no descriptor.
    NxTriangleMesh* mesh = m_sdk->createTriangleMesh(NxMemoryReadStream(bytes, size));
    if (!mesh)
        return;
    auto desc = std::make_unique<NxTriangleMeshShapeDesc>();
    desc->meshData = mesh;
    FillShapeDescriptor(record, *desc);
    AddActorShapeDescriptor(shapeId, record.ownerId, std::move(desc));
}

// Builds a scene actor from the record, its optional body descriptor and every shape descriptor
// registered under its id, then records the created shapes by name. Returns the actor id, or
// kNoPhysXName when no actor is created.
PhysXNameId PhysXCore::CreateActor(const PhysXActorRecord& record, const mat4x4& transform)
{
    // An id that is already in use, or a missing scene, refuses the actor.
    if (m_actors.count(record.actorId) || !m_scene)
        return kNoPhysXName;

    NxActorDesc desc;
    desc.group = RegisterCollisionGroup(record.groupId);
    desc.density = record.density;
    desc.globalPose = PoseFromMatrix(transform);

    NxBodyDesc* body = nullptr;
    NxVec3 centreOfMass;
    // A static actor gets no body even when it names one, so it is created static.
    if (record.bodyId != kNoPhysXName && !record.isStatic) {
        const auto found = m_bodyDescriptors.find(record.bodyId);
        if (found != m_bodyDescriptors.end()) {
            body = found->second.get();
            // The offset is taken out of the descriptor before creation and applied to the created
            // actor below. The stored descriptor keeps a zero offset afterwards, as the tests
            // check.
            centreOfMass = body->massLocalPose.t;
            body->massLocalPose.t = {};
        }
    }
    desc.body = body;

    std::vector<PhysXNameId> shapeIds;
    int planes = 0;
    // The actor's shapes in shape-id order, found through the owner index: a level of many props
    // builds in time linear in their number.
    if (const auto owned = m_actorShapeOwners.find(record.actorId); owned != m_actorShapeOwners.end()) {
        // Shape descriptors stay registered after creation, and shapes registered later are not
        // added to this actor.
        for (const PhysXNameId shapeId : owned->second) {
            NxShapeDesc* shape = m_actorShapes.at(shapeId).desc.get();
            desc.shapes.push_back(shape);
            // Counts plane shapes, which only a static actor may carry.
            planes += shape->getType() == NX_SHAPE_PLANE;
        }
        shapeIds = owned->second;
    }
    // A dynamic actor with a plane shape is refused before anything is created in the scene.
    if (!record.isStatic && planes > 0)
        return kNoPhysXName;
    NxActor* actor = m_scene->createActor(desc);
    if (!actor)
        return kNoPhysXName;
    actor->setDominanceGroup(record.dominanceGroup);

    ActorEntry entry{actor, {}};
    // Pairs the created shapes with the sorted ids by index, the i-th shape with the i-th id; the
    // min keeps the index inside shapeIds.
    for (NxU32 i = 0; i < actor->getNbShapes() && !shapeIds.empty(); ++i)
        entry.shapes[shapeIds[std::min<size_t>(i, shapeIds.size() - 1)]] = actor->getShapes()[i];
    const auto registered = m_actors.emplace(record.actorId, std::move(entry)).first;
    // userData points at the id stored as the key of the new m_actors entry, so callers can read
    // the actor's id back from the actor.
    actor->userData = const_cast<PhysXNameId*>(&registered->first);

    // Applies the offset saved from the descriptor, now that the actor's mass is set up.
    if (body)
        actor->setCMassOffsetLocalPosition(centreOfMass);
    // Static actors get the all-bits groups mask and dynamic actors the bit-0 mask.
    SetActorGroupsMask(*actor, m_groupsMasks[record.isStatic ? kAllBits : kBit0]);
    // Only the value 1 replaces the inertia tensor computed at creation.
    if (record.setInertia == 1)
        actor->setMassSpaceInertiaTensor(record.inertia);
    return record.actorId;
}

NxActor* PhysXCore::FindActor(PhysXNameId actor) const
{
    const auto found = m_actors.find(actor);
    return found != m_actors.end() ? found->second.actor : nullptr;
}

NxShape* PhysXCore::FindActorShape(PhysXNameId actor, PhysXNameId shape) const
{
    const auto found = m_actors.find(actor);
    if (found == m_actors.end())
        return nullptr;
    return FindNamed(found->second.shapes, shape);
}

// Releases the shape from the scene actor and forgets its name; the actor's other shapes and all
// shape descriptors are left untouched.
void PhysXCore::ReleaseActorShape(PhysXNameId actor, PhysXNameId shape)
{
    const auto found = m_actors.find(actor);
    if (found == m_actors.end())
        return;
    const auto named = found->second.shapes.find(shape);
    if (named == found->second.shapes.end())
        return;
    if (found->second.actor && named->second)
        found->second.actor->releaseShape(*named->second);
    found->second.shapes.erase(named);
}

// Forgets the actor's shape names and releases the actor from the scene. Without a scene the entry
// stays with a null actor, so FindActor returns null for it.
void PhysXCore::ReleaseActor(PhysXNameId actor)
{
    const auto found = m_actors.find(actor);
    if (found == m_actors.end())
        return;
    found->second.shapes.clear();
    if (!m_scene) {
        found->second.actor = nullptr;
        return;
    }
    if (found->second.actor)
        m_scene->releaseActor(*found->second.actor);
    m_actors.erase(found);
}

// Releases every actor. The extra erase removes the entry that ReleaseActor keeps when there is no
// scene, so the loop always ends.
void PhysXCore::ReleaseActors()
{
    while (!m_actors.empty()) {
        const PhysXNameId id = m_actors.begin()->first;
        ReleaseActor(id);
        m_actors.erase(id);
    }
}

// Creates one linear kernel per id. A duplicate id or a missing scene adds nothing; otherwise
// whatever the scene returns, null included, is stored.
void PhysXCore::CreateLinearKernel(const PhysXLinearKernelRecord& record)
{
    if (m_linearKernels.count(record.kernelId) || !m_scene)
        return;
    NxForceFieldLinearKernelDesc desc;
    desc.constant = record.constant;
    desc.positionMultiplier = record.positionMultiplier;
    desc.velocityMultiplier = record.velocityMultiplier;
    desc.velocityTarget = record.velocityTarget;
    desc.falloffLinear = record.linearFalloff;
    desc.falloffQuadratic = record.quadraticFalloff;
    desc.noise = record.noise;
    desc.torusRadius = record.torusRadius;
    m_linearKernels.emplace(record.kernelId, m_scene->createForceFieldLinearKernel(desc));
}

NxForceFieldLinearKernel* PhysXCore::FindLinearKernel(PhysXNameId kernel) const
{
    return FindNamed(m_linearKernels, kernel);
}

// Returns the field's exclude group, creating it on first use with one force-field shape for each
// exclude descriptor the field owns. Later calls reuse the group, so exclude descriptors
// registered after that are never added.
NxForceFieldShapeGroup* PhysXCore::ExcludeGroupFor(PhysXNameId field, NxActor* actor)
{
    if (NxForceFieldShapeGroup* existing = FindForceFieldShapeGroup(field))
        return existing;
    NxForceFieldShapeGroupDesc groupDesc;
    groupDesc.flags = NX_FFSG_EXCLUDE_GROUP;
    NxForceFieldShapeGroup* group = m_scene->createForceFieldShapeGroup(groupDesc);
    // The group is recorded under the field id before the null check.
    m_shapeGroups.emplace(field, group);
    if (!group)
        return nullptr;
    for (const auto& [shapeId, shape] : m_excludeShapes) {
        if (shape.owner != field)
            continue;
        NxForceFieldShape* created = group->createShape(*shape.desc);
        // With an actor, each shape's local pose is combined with the actor's global pose; without
        // one, the shape keeps the pose createShape took from the descriptor.
        if (actor)
            created->setPose(shape.desc->pose * actor->getGlobalPose());
    }
    return group;
}

// Creates a force field from its kernel, its optional actor and the include and exclude shapes
// registered under its id, then gives it the bit-0 groups mask.
void PhysXCore::CreateForceField(const PhysXForceFieldRecord& record)
{
    if (!m_scene)
        return;
    NxForceFieldDesc desc;
    // An unknown kernel id leaves the kernel null.
    desc.kernel = FindLinearKernel(record.kernelId);
    desc.actor = record.actorId != kNoPhysXName ? FindActor(record.actorId) : nullptr;
    desc.coordinates = CoordinatesFrom(record.coordinates);
    desc.flags = 0;
    desc.rigidBodyType = NX_FF_TYPE_GRAVITATIONAL;
    // Include shapes are gathered fresh on each call, so a re-created field takes every include
    // descriptor currently registered for its id.
    for (const auto& [shapeId, shape] : m_includeShapes)
        if (shape.owner == record.forceFieldId)
            desc.includeGroupShapes.push_back(shape.desc.get());
    if (NxForceFieldShapeGroup* exclude = ExcludeGroupFor(record.forceFieldId, desc.actor))
        desc.shapeGroups.push_back(exclude);
    desc.group = RegisterCollisionGroup(record.groupId);
    NxForceField* field = m_scene->createForceField(desc);
    // The field is stored as the scene returns it; a null field makes SetForceFieldGroupsMask do
    // nothing.
    m_forceFields.emplace(record.forceFieldId, field);
    SetForceFieldGroupsMask(record.forceFieldId);
}

NxForceField* PhysXCore::FindForceField(PhysXNameId field) const
{
    return FindNamed(m_forceFields, field);
}

NxForceFieldShapeGroup* PhysXCore::FindForceFieldShapeGroup(PhysXNameId field) const
{
    return FindNamed(m_shapeGroups, field);
}

// Releases the field from the scene and forgets it. Its kernel and exclude shape group stay
// registered, which is how CreateForceField reuses the group.
void PhysXCore::ReleaseForceField(PhysXNameId field)
{
    const auto found = m_forceFields.find(field);
    if (found == m_forceFields.end())
        return;
    if (m_scene && found->second)
        m_scene->releaseForceField(*found->second);
    m_forceFields.erase(found);
}

void PhysXCore::SetForceFieldGroupsMask(PhysXNameId field)
{
    if (NxForceField* found = FindForceField(field))
        found->setGroupsMask(m_groupsMasks[kBit0]);
}

// Tears down every force-field part in this order: include descriptors, shape groups with their
// shapes, exclude descriptors, fields, then kernels.
void PhysXCore::ReleaseForceFieldParts()
{
    m_includeShapes.clear();
    for (auto& [field, group] : m_shapeGroups) {
        if (!group)
            continue;
        // After each release the iterator restarts from the first remaining shape, so the loop
        // ends once the group is empty.
        group->resetShapesIterator();
        while (NxForceFieldShape* shape = group->getNextShape()) {
            group->releaseShape(*shape);
            group->resetShapesIterator();
        }
        // Without a scene the groups are only forgotten, not released.
        if (m_scene)
            m_scene->releaseForceFieldShapeGroup(*group);
    }
    m_shapeGroups.clear();
    m_excludeShapes.clear();
    // ReleaseForceField erases the entry whether or not a scene exists, so this loop always ends.
    while (!m_forceFields.empty())
        ReleaseForceField(m_forceFields.begin()->first);
    if (m_scene) {
        for (auto& [kernel, created] : m_linearKernels)
            if (created)
                m_scene->releaseForceFieldLinearKernel(*created);
    }
    m_linearKernels.clear();
}
