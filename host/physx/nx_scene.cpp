/*
 * Keeps a scene's objects and drives the Bullet world held in NxSceneWorld. Actors are raw
 * pointers in m_actors that are deleted by hand. Materials sit in an index table whose slot 0
 * holds the default. Joints, force fields and their parts, cloths, soft bodies, fluids and queries
 * are unique pointers in their own vectors. simulate does the pre-step work, steps Bullet once,
 * and collects contacts, triggers and active transforms; fetchResults must follow it to hand out
 * the reports. While reports are being delivered, released actors and shapes are only set aside,
 * and destroyReleased frees them once delivery ends.
 */
#include "host/physx/nx_scene.h"

#include "host/physx/nx_bullet.h"
#include "host/physx/nx_compound_pair_algorithm.h"
#include "host/physx/nx_owned.h"
#include "host/physx/nx_physics_sdk.h"
#include "host/physx/nx_scene_world.h"
#include "host/physx/nx_wheel_shape.h"

#include <algorithm>
#include <string>

NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : userData(desc.userData),
      m_sdk(sdk),
      m_desc(desc),
      m_gravity(desc.gravity),
      m_world(std::make_unique<NxSceneWorld>(*this)),
      m_contactReport(desc.userContactReport),
      m_triggerReport(desc.userTriggerReport)
{
    m_world->world.setGravity(ToBt(m_gravity));
    // Slot 0 holds the default material. releaseMaterial never frees it, and materialDesc falls
    // back to it.
    m_materials.push_back(std::make_unique<NxMaterial>(0, NxMaterialDesc()));
    // The bounds are read here, before the pointer to the caller's bounds is cleared.
    if (desc.maxBounds && desc.boundsPlanes) {
        createBoundsPlanes(*desc.maxBounds);
    }
    m_desc.maxBounds = nullptr;   // the caller's, which need not outlive the call
}

void NxScene::createBoundsPlanes(const NxBounds3& bounds)
{
    // Each plane's solid side is a box slab beyond it, thick and wide enough for anything that
    // leaves the bounds; unlike an infinite plane, a slab meets only the bodies that come near it.
    constexpr float kThickness = 1000.0f;
    // For bounds (-10, 0, -10) to (10, 20, 10): the centre is (0, 10, 0) and half is (2010, 2010,
    // 2010). The -x slab then gets x dimension 500 and centre x = -10 - 500 = -510, so it lies
    // wholly past the bound while reaching far beyond the bounds on the other two axes.
    const NxVec3 centre = (bounds.min + bounds.max) * 0.5f;
    const NxVec3 half = (bounds.max - bounds.min) * 0.5f + NxVec3(2.0f * kThickness, 2.0f * kThickness, 2.0f * kThickness);
    const struct {
        float NxVec3::*axis;
        float side;
        float plane;
    } sides[] = {
        {&NxVec3::x, -1.0f, bounds.min.x}, {&NxVec3::x, 1.0f, bounds.max.x}, {&NxVec3::y, -1.0f, bounds.min.y},
        {&NxVec3::y, 1.0f, bounds.max.y},  {&NxVec3::z, -1.0f, bounds.min.z}, {&NxVec3::z, 1.0f, bounds.max.z},
    };
    for (const auto& side : sides) {
        NxBoxShapeDesc slab;
        slab.dimensions = half;
        slab.dimensions.*side.axis = kThickness * 0.5f;
        NxActorDesc desc;
        desc.shapes.push_back(&slab);
        desc.globalPose.t = centre;
        desc.globalPose.t.*side.axis = side.plane + side.side * kThickness * 0.5f;
        // A descriptor that fails validation just leaves that side open. Serial 0 and absence from
        // m_actors keep the slabs out of releaseActor and the actor list.
        if (desc.isValid()) {
            m_boundsPlanes.push_back(std::make_unique<NxActor>(*this, desc, 0));
        }
    }
}

bool NxScene::isBoundsPlane(const NxActor& actor) const
{
    // The planes carry serial 0, which no actor of the scene's list has: most actors are told
    // apart without a look at the list.
    return actor.serial() == 0 && std::any_of(m_boundsPlanes.begin(), m_boundsPlanes.end(), [&actor](const auto& plane) { return plane.get() == &actor; });
}

NxScene::~NxScene()
{
    // Joints and fields go first because they refer to actors. Each actor leaves the list before
    // it is deleted, so the list never holds a freed pointer while that actor's destructor runs.
    m_joints.clear();
    m_fields.clear();
    while (!m_actors.empty()) {
        NxActor* actor = m_actors.back();
        m_actors.pop_back();
        delete actor;
    }
    // Anything still set aside is freed last.
    destroyReleased();
}

NxRecorder* NxScene::recorder() const
{
    return &m_sdk.getRecorder();
}

float NxScene::skinWidth() const
{
    return m_sdk.getParameter(NX_SKIN_WIDTH);
}

void NxScene::setGravity(const NxVec3& gravity)
{
    recorder()->record("setGravity", gravity);
    m_gravity = gravity;
    m_world->world.setGravity(ToBt(gravity));
    for (NxActor* actor : m_actors) {
        // Each body also gets the gravity directly, whether or not the Bullet world holds it at
        // the moment. Bodies with gravity disabled keep their own.
        if (actor->isSimulated() && !actor->readBodyFlag(NX_BF_DISABLE_GRAVITY)) {
            actor->body().setGravity(ToBt(gravity));
        }
    }
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    // The serial is logged before validation, so a refused call logs the same serial that the next
    // kept actor receives.
    recorder()->record("createActor", m_nextActorSerial, desc);
    if (!desc.isValid()) {
        return nullptr;
    }
    auto actor = std::make_unique<NxActor>(*this, desc, m_nextActorSerial);
    // A dynamic, non-kinematic actor needs positive mass. The unique pointer frees a refused
    // actor.
    if (actor->isDynamic() && !actor->isKinematic() && actor->getMass() <= 0.0f) {
        return nullptr;
    }
    // The serial advances only for an actor that is kept.
    ++m_nextActorSerial;
    m_actors.push_back(actor.release());
    return m_actors.back();
}

void NxScene::releaseActor(NxActor& actor)
{
    auto it = std::find(m_actors.begin(), m_actors.end(), &actor);
    // An actor that is not in the list, a bounds slab included, is ignored and not recorded.
    if (it == m_actors.end()) {
        return;
    }
    recorder()->record("releaseActor", actor.serial());
    m_actors.erase(it);
    for (const auto& joint : m_joints) {
        joint->actorReleased(actor);
    }
    for (const auto& field : m_fields) {
        if (field->getActor() == &actor) {
            field->setActor(nullptr);
        }
    }
    m_world->contacts.actorReleased(actor);
    // During delivery, a report callback may release an actor that the delivery loop still reads.
    // Such an actor is marked and is freed by destroyReleased after delivery ends.
    if (m_delivering) {
        actor.markReleased();
        m_releasedActors.push_back(&actor);
    } else {
        delete &actor;
    }
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    recorder()->record("createMaterial", desc);
    if (!desc.isValid()) {
        return nullptr;
    }
    // The first empty slot after 0 is reused: with slots [default, A, empty, B], the new material
    // gets index 2.
    auto free = std::find(m_materials.begin() + 1, m_materials.end(), nullptr);
    if (free == m_materials.end()) {
        // Growth stops at 65536 slots, which holds indices 0 to 65535.
        if (m_materials.size() > 0xFFFF) {
            return nullptr;
        }
        free = m_materials.insert(m_materials.end(), nullptr);
    }
    *free = std::make_unique<NxMaterial>(NxMaterialIndex(free - m_materials.begin()), desc);
    return free->get();
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    const NxMaterialIndex index = material.getMaterialIndex();
    // Index 0 and any material that is not the one stored in its slot are ignored. The freed slot
    // is left empty for reuse, and no other index moves.
    if (index != 0 && index < m_materials.size() && m_materials[index].get() == &material) {
        recorder()->record("releaseMaterial", NxU32(index));
        m_materials[index].reset();
    }
}

NxU32 NxScene::getNbMaterials() const
{
    // Counts the filled slots, the default included.
    return NxU32(std::count_if(m_materials.begin(), m_materials.end(), [](const auto& material) { return material != nullptr; }));
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index) const
{
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

const NxMaterialDesc& NxScene::materialDesc(NxMaterialIndex index) const
{
    const NxMaterial* material = getMaterialFromIndex(index);
    // A missing or released index reads as the default material.
    return material ? material->desc() : m_materials[0]->desc();
}

NxMaterialIndex NxScene::materialAt(const NxShape& shape, int triangle) const
{
    // A mesh shape given a triangle index takes that triangle's material. A negative index, or any
    // other shape type, uses the shape's own material.
    if (shape.getType() == NX_SHAPE_MESH && triangle >= 0) {
        return static_cast<const NxTriangleMeshShape&>(shape).triangleMaterial(NxU32(triangle));
    }
    return shape.getMaterial();
}

void NxScene::setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable)
{
    recorder()->record("setGroupCollisionFlag", NxU32(a), NxU32(b), enable);
    m_filter.setGroupCollisionFlag(a, b, enable);
    // Every actor's cached pairs are dropped, so pairs that already overlap are filtered again
    // under the new rule.
    NxCompoundPairAlgorithm::ruleChanged();
    for (NxActor* actor : m_actors) {
        m_world->dropCachedPairs(actor->body());
    }
}

void NxScene::setFilterOps(NxFilterOp op0, NxFilterOp op1, NxFilterOp op2)
{
    recorder()->record("setFilterOps", int(op0), int(op1), int(op2));
    m_filter.setFilterOps(op0, op1, op2);
    NxCompoundPairAlgorithm::ruleChanged();
}

void NxScene::setFilterBool(bool value)
{
    recorder()->record("setFilterBool", value);
    m_filter.setFilterBool(value);
    NxCompoundPairAlgorithm::ruleChanged();
}

void NxScene::setFilterConstant0(const NxGroupsMask& mask)
{
    recorder()->record("setFilterConstant0", mask);
    m_filter.setFilterConstant0(mask);
    NxCompoundPairAlgorithm::ruleChanged();
}

void NxScene::setFilterConstant1(const NxGroupsMask& mask)
{
    recorder()->record("setFilterConstant1", mask);
    m_filter.setFilterConstant1(mask);
    NxCompoundPairAlgorithm::ruleChanged();
}

void NxScene::setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags)
{
    recorder()->record("setActorGroupPairFlags", NxU32(a), NxU32(b), flags);
    // Only groups 0 to 31 are stored; other groups are still recorded but change nothing. Flags
    // are stored in both directions: (1, 2, 8) sets both [1][2] and [2][1].
    if (a < 32 && b < 32) {
        m_pairFlags[a][b] = flags;
        m_pairFlags[b][a] = flags;
    }
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const
{
    return a < 32 && b < 32 ? m_pairFlags[a][b] : 0;
}

bool NxScene::shapeCollides(const NxShape& shape)
{
    // Triggers, wheels and shapes with collision disabled never make contact.
    return !shape.isTrigger() && shape.getType() != NX_SHAPE_WHEEL && !shape.getFlag(NX_SF_DISABLE_COLLISION);
}

bool NxScene::shapesCollide(const NxShape& a, const NxShape& b) const
{
    // Two shapes collide only if they belong to different actors, at least one of those actors is
    // simulated, and both shapes can collide. In addition, either one side is a bounds slab or the
    // group filter passes the pair.
    const NxActor& actorA = a.getActor();
    const NxActor& actorB = b.getActor();
    // The bounds planes are the scene's own: no group or mask keeps a body from them.
    return &actorA != &actorB && shapeCollides(a) && shapeCollides(b) && (actorA.isSimulated() || actorB.isSimulated()) &&
           (isBoundsPlane(actorA) || isBoundsPlane(actorB) ||
            m_filter.pass(a.getGroup(), a.getGroupsMask(), b.getGroup(), b.getGroupsMask()));
}

NxForceFieldLinearKernel* NxScene::createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc)
{
    recorder()->record("createForceFieldLinearKernel", desc);
    // Kernels are kept without any validation.
    m_kernels.push_back(std::make_unique<NxForceFieldLinearKernel>(desc));
    return m_kernels.back().get();
}

template <typename Part>
void NxScene::releaseFieldPart(std::vector<std::unique_ptr<Part>>& parts, Part& part, const char* call)
{
    // Every field forgets the part before the part is freed, so no field keeps a pointer to it.
    auto it = FindOwned(parts, part);
    if (it != parts.end()) {
        recorder()->record(call);
        for (const auto& field : m_fields) {
            field->forget(part);
        }
        parts.erase(it);
    }
}

void NxScene::releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel)
{
    releaseFieldPart(m_kernels, kernel, "releaseForceFieldLinearKernel");
}

NxForceFieldShapeGroup* NxScene::createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc)
{
    recorder()->record("createForceFieldShapeGroup", desc.flags, NxU32(desc.shapes.size()));
    m_shapeGroups.push_back(std::make_unique<NxForceFieldShapeGroup>(desc));
    return m_shapeGroups.back().get();
}

void NxScene::releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group)
{
    releaseFieldPart(m_shapeGroups, group, "releaseForceFieldShapeGroup");
}

NxForceField* NxScene::createForceField(const NxForceFieldDesc& desc)
{
    recorder()->record("createForceField", desc);
    // Only a non-finite pose is refused.
    if (!desc.pose.isFinite()) {
        return nullptr;
    }
    m_fields.push_back(std::make_unique<NxForceField>(*this, desc));
    return m_fields.back().get();
}

void NxScene::releaseForceField(NxForceField& field)
{
    auto it = FindOwned(m_fields, field);
    if (it != m_fields.end()) {
        recorder()->record("releaseForceField");
        m_fields.erase(it);
    }
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    recorder()->record("createJoint", m_nextJointSerial, NxU32(desc.getType()), desc.localAnchor[0], desc.localAnchor[1],
                       desc.localAxis[0], desc.localAxis[1], desc.localNormal[0], desc.localNormal[1], desc.jointFlags);
    // Distance and pulley joints are refused with an error report.
    if (desc.getType() == NX_JOINT_DISTANCE || desc.getType() == NX_JOINT_PULLEY) {
        m_sdk.reportError(NXE_INVALID_OPERATION, "createJoint: distance and pulley joints are not carried");
        return nullptr;
    }
    // Each non-null actor must be in this scene's list, while a null actor is allowed. Bounds
    // slabs are refused because they are not in the list.
    for (const NxActor* actor : desc.actor) {
        if (actor && std::find(m_actors.begin(), m_actors.end(), actor) == m_actors.end()) {
            m_sdk.reportError(NXE_INVALID_PARAMETER, "createJoint: an actor of another scene");
            return nullptr;
        }
    }
    if (!desc.isValid()) {
        m_sdk.reportError(NXE_INVALID_PARAMETER, "createJoint: invalid descriptor");
        return nullptr;
    }
    // The serial advances only for a joint that is kept, although refused calls log it too.
    m_joints.push_back(std::make_unique<NxJoint>(*this, desc, m_nextJointSerial++));
    return m_joints.back().get();
}

void NxScene::releaseJoint(NxJoint& joint)
{
    auto it = FindOwned(m_joints, joint);
    if (it != m_joints.end()) {
        recorder()->record("releaseJoint", joint.serial());
        m_joints.erase(it);
    }
}

template <typename Kept, typename Desc>
Kept* NxScene::createKept(std::vector<std::unique_ptr<Kept>>& kept, const Desc& desc, const char* call)
{
    // The call is logged before validation, with an empty name in place of a null one.
    recorder()->record(call, desc.globalPose, desc.collisionGroup, desc.flags, desc.name ? desc.name : "");
    if (!desc.isValid()) {
        m_sdk.reportError(NXE_INVALID_PARAMETER, (std::string(call) + ": invalid descriptor").c_str());
        return nullptr;
    }
    kept.push_back(std::make_unique<Kept>(*this, desc));
    return kept.back().get();
}

template <typename Kept>
void NxScene::releaseKept(std::vector<std::unique_ptr<Kept>>& kept, Kept& object, const char* call)
{
    auto it = FindOwned(kept, object);
    if (it != kept.end()) {
        recorder()->record(call, object.getName());
        kept.erase(it);
    }
}

NxCloth* NxScene::createCloth(const NxClothDesc& desc)
{
    return createKept(m_cloths, desc, "createCloth");
}

void NxScene::releaseCloth(NxCloth& cloth)
{
    releaseKept(m_cloths, cloth, "releaseCloth");
}

NxSoftBody* NxScene::createSoftBody(const NxSoftBodyDesc& desc)
{
    return createKept(m_softBodies, desc, "createSoftBody");
}

void NxScene::releaseSoftBody(NxSoftBody& softBody)
{
    releaseKept(m_softBodies, softBody, "releaseSoftBody");
}

NxFluid* NxScene::createFluid(const NxFluidDesc& desc)
{
    recorder()->record("createFluid", desc.maxParticles, desc.simulationMethod, desc.flags, desc.restParticlesPerMeter,
                       desc.kernelRadiusMultiplier, desc.stiffness, desc.viscosity);
    if (!desc.isValid()) {
        m_sdk.reportError(NXE_INVALID_PARAMETER, "createFluid: invalid descriptor");
        return nullptr;
    }
    m_fluids.push_back(std::make_unique<NxFluid>(*this, desc));
    return m_fluids.back().get();
}

void NxScene::releaseFluid(NxFluid& fluid)
{
    auto it = FindOwned(m_fluids, fluid);
    if (it != m_fluids.end()) {
        recorder()->record("releaseFluid", fluid.getNumParticles());
        m_fluids.erase(it);
    }
}

NxSceneQuery* NxScene::createSceneQuery(const NxSceneQueryDesc& desc)
{
    // A query without a report is refused. Query calls are not recorded.
    if (!desc.report) {
        m_sdk.reportError(NXE_INVALID_PARAMETER, "createSceneQuery: no report");
        return nullptr;
    }
    m_queries.push_back(std::make_unique<NxSceneQuery>(*this, desc));
    return m_queries.back().get();
}

void NxScene::releaseSceneQuery(NxSceneQuery& query)
{
    auto it = FindOwned(m_queries, query);
    if (it != m_queries.end()) {
        m_queries.erase(it);
    }
}

void NxScene::setTiming(float maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    recorder()->record("setTiming", maxTimestep, maxIter, int(method));
    // These values are stored and returned by getTiming; simulate below steps by its own
    // elapsedTime.
    m_desc.maxTimestep = maxTimestep;
    m_desc.maxIter = maxIter;
    m_desc.timeStepMethod = method;
}

void NxScene::getTiming(float& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const
{
    maxTimestep = m_desc.maxTimestep;
    maxIter = m_desc.maxIter;
    method = m_desc.timeStepMethod;
}

void NxScene::simulate(float elapsedTime)
{
    recorder()->record("simulate", elapsedTime);
    // Zero, negative, NaN and infinite steps are logged and then ignored; the !(x > 0) test also
    // catches NaN.
    if (!(elapsedTime > 0.0f) || !std::isfinite(elapsedTime)) {
        return;
    }
    // Force fields, then joints, then wheels and damping all run before Bullet steps.
    for (const auto& field : m_fields) {
        field->apply(m_noiseState);
    }
    for (const auto& joint : m_joints) {
        joint->followMassFrames();
    }
    stepWheelsAndDamping(elapsedTime);
    // Contacts that close slower than the bounce threshold (a negative speed) do not bounce.
    m_world->world.getSolverInfo().m_restitutionVelocityThreshold = std::max(0.0f, -m_sdk.getParameter(NX_BOUNCE_THRESHOLD));
    m_world->dropMarkedPairs();
    // With maxSubSteps set to 0, Bullet takes one step of exactly elapsedTime, with no fixed-step
    // accumulation.
    m_world->world.stepSimulation(elapsedTime, 0, elapsedTime);
    for (const auto& fluid : m_fluids) {
        fluid->step(elapsedTime, m_gravity);
    }
    for (NxActor* actor : m_world->parked.inWorld()) {
        if (actor->isSimulated()) {
            // The angular velocity cap is applied again after the step, as well as before it in
            // stepWheelsAndDamping.
            actor->capAngularVelocity();
        }
    }
    // Contacts and triggers are collected here but are handed out only by fetchResults.
    m_world->contacts.collect(*this, m_world->dispatcher, elapsedTime);
    m_world->triggers.collect(*this, *m_world->world.getPairCache());
    recordActiveTransforms();
    // Parking comes last, after the transforms are recorded, and is given the actors that joints
    // connect.
    m_world->parked.parkSleepingIslands(jointedActors());
    m_stepPending = true;
}

void NxScene::stepWheelsAndDamping(float dt)
{
    // A wheel that pushes a parked actor brings it back into this list, in creation order: later
    // actors are walked as they were before parking.
    const std::vector<NxActor*>& actors = m_world->parked.inWorld();
    for (size_t i = 0; i < actors.size(); ++i) {
        NxActor* actor = actors[i];
        if (actor->isSimulated()) {
            NxStepWheels(*actor, dt);
            actor->applyDampingAndCap(dt);
        }
        // If a wheel brought a parked actor back ahead of this one, the current actor has moved
        // right, and i advances to it again. Example: at C in [A, C], a wheel of C restores B,
        // giving [A, B, C]. i goes from 1 to 2, and B is first walked on the next step.
        while (actors[i] != actor) {
            ++i;
        }
    }
}

std::vector<const NxActor*> NxScene::jointedActors() const
{
    std::vector<const NxActor*> jointed;
    for (const auto& joint : m_joints) {
        // Each joint adds two entries, which may be null or repeat across joints.
        NxActor* actors[2];
        joint->getActors(&actors[0], &actors[1]);
        jointed.insert(jointed.end(), actors, actors + 2);
    }
    return jointed;
}

bool NxScene::checkResults(NxSimulationStatus, bool) const
{
    // Only reports whether a simulate is waiting for fetchResults; both arguments are ignored.
    return m_stepPending;
}

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState)
{
    recorder()->record("fetchResults");
    if (errorState) {
        *errorState = 0;
    }
    // Without a pending step, nothing is delivered and false is returned.
    if (!m_stepPending) {
        return false;
    }
    m_stepPending = false;
    for (const auto& fluid : m_fluids) {
        fluid->writeParticles();
    }
    // While this flag is set, releases made from report callbacks are deferred. destroyReleased
    // frees them once both reports are out.
    m_delivering = true;
    m_world->contacts.deliver(m_contactReport);
    m_world->triggers.deliver(m_triggerReport);
    m_delivering = false;
    destroyReleased();
    return true;
}

void NxScene::recordActiveTransforms()
{
    // The list is cleared every step, so with the flag off getActiveTransforms returns nothing.
    m_activeTransforms.clear();
    if (!(m_desc.flags & NX_SF_ENABLE_ACTIVETRANSFORMS)) {
        return;
    }
    for (NxActor* actor : m_world->parked.inWorld()) {
        // Only simulated actors that are in the world and whose bodies Bullet counts as active are
        // listed.
        if (actor->isSimulated() && actor->body().isActive()) {
            m_activeTransforms.push_back({actor, actor->userData, actor->getGlobalPose()});
        }
    }
}

NxActiveTransform* NxScene::getActiveTransforms(NxU32& count)
{
    count = NxU32(m_activeTransforms.size());
    // The pointer goes into the scene's own list, which the next simulate rewrites. It is null
    // when the list is empty.
    return m_activeTransforms.empty() ? nullptr : m_activeTransforms.data();
}

void NxScene::destroyLater(std::unique_ptr<NxShape> shape)
{
    // Outside delivery nothing keeps the shape, so it is destroyed when this call returns.
    if (m_delivering) {
        m_releasedShapes.push_back(std::move(shape));
    }
}

void NxScene::forgetShape(const NxShape& shape)
{
    m_world->contacts.shapeReleased(shape);
    m_world->triggers.shapeReleased(shape);
    // Only wheels hold other shapes (the ones under them): a level's many props leave in time
    // linear in their number.
    std::erase(m_wheels, &shape);
    for (NxWheelShape* wheel : m_wheels) {
        wheel->forget(shape);
    }
}

void NxScene::destroyReleased()
{
    // Deferred actors are freed first, then the shapes held since delivery.
    for (NxActor* actor : m_releasedActors) {
        delete actor;
    }
    m_releasedActors.clear();
    m_releasedShapes.clear();
}
