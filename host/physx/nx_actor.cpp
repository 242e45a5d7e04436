/*
 * Builds and drives one rigid actor on a Bullet rigid body whose collision shape is a compound of
 * the actor's shapes. The constructor creates the shapes and works out mass, centre of mass and
 * inertia, either from densities or from an explicit body description. It then places each child
 * relative to the centre of mass and adds a btRigidBody at the global pose times the mass-local
 * pose to the scene's world. Bullet's body transform is the centre-of-mass frame, so every pose
 * getter and setter converts through m_massLocalPose. Most mutators record the call, ignore
 * non-finite input or non-simulated actors, unpark the body from the scene's parked set and then
 * change the Bullet body.
 */
#include "host/physx/nx_actor.h"

#include "host/physx/nx_bullet.h"
#include "host/physx/nx_physics_sdk.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace {

// Plane and mesh shapes are accepted only on actors without a body, as checked in
// NxActorDesc::isValid.
bool IsBodyShape(const NxShapeDesc& shape)
{
    return shape.getType() != NX_SHAPE_PLANE && shape.getType() != NX_SHAPE_MESH;
}

// A set flag bit zeroes that axis; for example, only NX_BF_FROZEN_POS_Y set gives (1, 0, 1).
btVector3 AxisFactor(NxU32 flags, NxU32 x, NxU32 y, NxU32 z)
{
    return {flags & x ? 0.0f : 1.0f, flags & y ? 0.0f : 1.0f, flags & z ? 0.0f : 1.0f};
}

}  // namespace

bool NxBodyDesc::isValid() const
{
    // A mass of 0 is valid; the constructor then computes the mass from the shapes and the actor's
    // density.
    return massLocalPose.isFinite() && massSpaceInertia.isFinite() && std::isfinite(mass) && mass >= 0.0f &&
           linearVelocity.isFinite() && angularVelocity.isFinite() && std::isfinite(linearDamping) &&
           linearDamping >= 0.0f && std::isfinite(angularDamping) && angularDamping >= 0.0f;
}

bool NxActorDesc::isValid() const
{
    if (shapes.empty() || !globalPose.isFinite() || !std::isfinite(density) || density < 0.0f || (body && !body->isValid())) {
        return false;
    }
    // Any null shape, any shape that fails its own check, or a plane or mesh on a dynamic actor
    // makes the whole description invalid.
    return std::all_of(shapes.begin(), shapes.end(), [this](const NxShapeDesc* shape) {
        return shape && shape->isValid() && (!body || IsBodyShape(*shape));
    });
}

NxActor::NxActor(NxScene& scene, const NxActorDesc& desc, NxU32 serial)
    : userData(desc.userData),
      m_scene(scene),
      m_serial(serial),
      m_dynamic(desc.body != nullptr),
      m_name(desc.name ? desc.name : ""),
      m_density(desc.density),
      m_group(desc.group),
      m_dominanceGroup(desc.dominanceGroup),
      m_compound(std::make_unique<btCompoundShape>(true, int(desc.shapes.size())))
{
    // Shapes must exist before the mass is computed, because computeMassFromShapes walks m_shapes.
    createShapes(desc);
    if (m_dynamic) {
        const NxBodyDesc& body = *desc.body;
        m_bodyFlags = body.flags;
        m_linearDamping = body.linearDamping;
        m_angularDamping = body.angularDamping;
        setMaxAngularVelocity(body.maxAngularVelocity);
        m_contactReportThreshold = body.contactReportThreshold;
        // With an explicit mass, the shapes are measured at density 1 and the inertia is scaled to
        // the given mass. For example, shapes giving mass 4 and a body mass of 2 give a scale of
        // 0.5. The description's mass-local pose then replaces the computed centre.
        if (body.mass > 0.0f) {
            computeMassFromShapes(1.0f);
            // If the shapes have no mass, the scale is 0 and the inertia becomes zero.
            const float scale = m_mass > 0.0f ? body.mass / m_mass : 0.0f;
            m_inertia = m_inertia * scale;
            m_mass = body.mass;
            m_massLocalPose = body.massLocalPose;
        } else {
            computeMassFromShapes(desc.density);
        }
        // Only the translation of the mass frame is kept, so the mass frame's axes are the actor's
        // axes; the diagonal inertia relies on this.
        m_massLocalPose.M = NxMat33::identity();
        // A non-zero inertia in the description overrides the computed or scaled one.
        if (!(body.massSpaceInertia == NxVec3())) {
            m_inertia = body.massSpaceInertia;
        }
    }
    placeChildren();

    // The body starts with mass 0; configureBody sets the real mass properties for dynamic actors,
    // and static actors keep mass 0.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_compound.get());
    info.m_startWorldTransform = ToBt(desc.globalPose * m_massLocalPose);
    m_body = std::make_unique<btRigidBody>(info);
    // Lets code holding the btRigidBody find this actor again.
    m_body->setUserPointer(this);
    // Asks Bullet to call the custom contact-added callback for this body's contacts.
    m_body->setCollisionFlags(m_body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (m_dynamic) {
        const NxBodyDesc& body = *desc.body;
        const NxPhysicsSDK& sdk = scene.getPhysicsSDK();
        // A negative threshold means the SDK default. The SDK stores squared speeds, hence the
        // square root: 0.0225 becomes 0.15.
        m_body->setSleepingThresholds(
            body.sleepLinearVelocity >= 0.0f ? body.sleepLinearVelocity : std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED)),
            body.sleepAngularVelocity >= 0.0f ? body.sleepAngularVelocity : std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)));
        m_sleepEnergy = body.sleepEnergyThreshold >= 0.0f ? body.sleepEnergyThreshold : kNxDefaultSleepEnergy;
        m_wakeCounter = body.wakeUpCounter;
        m_body->setLinearVelocity(ToBt(body.linearVelocity));
        m_body->setAngularVelocity(ToBt(body.angularVelocity));
    }
    configureBody();
    scene.world().world.addRigidBody(m_body.get());
    if (m_dynamic) {
        scene.world().parked.actorAdded(*this);
    } else {
        // A static actor meets resting ones in the world's pairs (a trigger they stand in).
        scene.world().parked.unparkOverlapping(NxParkedBodies::worldBounds(*this));
    }
}

// Whether the body is parked is read before actorRemoved can change it. Only a body that was not
// parked is removed from the Bullet world here.
NxActor::~NxActor()
{
    NxSceneWorld& world = m_scene.world();
    world.forgetObject(*m_body);
    const bool parked = isParked();
    if (m_dynamic) {
        world.parked.actorRemoved(*this);
    }
    if (!parked) {
        world.world.removeRigidBody(m_body.get());
    }
    // The actor owns its shapes as raw pointers; each one is deleted after the scene forgets it.
    for (NxShape* shape : m_shapes) {
        m_scene.forgetShape(*shape);
        delete shape;
    }
}

// Identity child transforms are placeholders until placeChildren puts each child in the mass
// frame. The compound keeps pointers to the shapes' collision shapes, which the actor owns.
void NxActor::createShapes(const NxActorDesc& desc)
{
    for (const NxShapeDesc* shapeDesc : desc.shapes) {
        std::unique_ptr<NxShape> shape = NxCreateShape(*this, *shapeDesc);
        m_compound->addChildShape(btTransform::getIdentity(), &shape->collisionShape());
        m_shapes.push_back(shape.release());
    }
}

// Shapes and body are left empty; desc.name points into m_name and is only valid while the actor
// lives.
void NxActor::saveToDesc(NxActorDesc& desc) const
{
    desc.shapes.clear();
    desc.body = nullptr;
    desc.density = m_density;
    desc.globalPose = getGlobalPose();
    desc.group = m_group;
    desc.dominanceGroup = m_dominanceGroup;
    desc.userData = userData;
    desc.name = m_name.c_str();
}

// Returns false, leaving desc unchanged, for a static actor.
bool NxActor::saveBodyToDesc(NxBodyDesc& desc) const
{
    if (!m_dynamic) {
        return false;
    }
    desc.massLocalPose = m_massLocalPose;
    desc.massSpaceInertia = m_inertia;
    desc.mass = m_mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.linearDamping = m_linearDamping;
    desc.angularDamping = m_angularDamping;
    desc.maxAngularVelocity = m_maxAngularVelocity;
    desc.sleepLinearVelocity = m_body->getLinearSleepingThreshold();
    desc.sleepAngularVelocity = m_body->getAngularSleepingThreshold();
    desc.sleepEnergyThreshold = m_sleepEnergy;
    desc.contactReportThreshold = m_contactReportThreshold;
    desc.flags = m_bodyFlags;
    return true;
}

NxRecorder& NxActor::recorder() const
{
    return *m_scene.recorder();
}

// Relies on each child collision shape carrying its NxShape as user pointer.
NxShape* NxActor::shapeOf(const btCollisionShape& child)
{
    return static_cast<NxShape*>(child.getUserPointer());
}

// Triggers are skipped, and each shape's mass is density × shape density × volume; the centre of
// mass is the mass-weighted mean of the shape positions. Each shape's rotated inertia is moved to
// the centre with the parallel-axis term m(|d|²δij − di·dj), and only the diagonal is kept. For
// example, two shapes of mass 1 at x=0 and x=2 give a centre at x=1 and add 1 each to the y and z
// terms.
void NxActor::computeMassFromShapes(float density)
{
    m_mass = 0.0f;
    NxVec3 centre;
    for (const NxShape* shape : m_shapes) {
        if (!shape->isTrigger()) {
            const float mass = density * shape->density() * shape->volume();
            m_mass += mass;
            centre += shape->getLocalPose().t * mass;
        }
    }
    m_massLocalPose = NxMat34();
    // No positive mass leaves a default mass pose and zero inertia, and the second pass is
    // skipped.
    if (m_mass <= 0.0f) {
        m_inertia = NxVec3();
        return;
    }
    m_massLocalPose.t = centre * (1.0f / m_mass);
    NxMat33 inertia = NxMat33::zero();
    for (const NxShape* shape : m_shapes) {
        const float mass = density * shape->density() * shape->volume();
        if (shape->isTrigger() || mass <= 0.0f) {
            continue;
        }
        btVector3 local;
        shape->collisionShape().calculateLocalInertia(mass, local);
        const NxMat33& rotation = shape->getLocalPose().M;
        const NxMat33 rotated = rotation * NxMat33::diagonal(ToNx(local)) * rotation.transposed();
        const NxVec3 d = shape->getLocalPose().t - m_massLocalPose.t;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const float di = i == 0 ? d.x : i == 1 ? d.y : d.z;
                const float dj = j == 0 ? d.x : j == 1 ? d.y : d.z;
                inertia.m[i][j] += rotated.m[i][j] + mass * ((i == j ? d.magnitudeSquared() : 0.0f) - di * dj);
            }
        }
    }
    m_inertia = {inertia.m[0][0], inertia.m[1][1], inertia.m[2][2]};
}

// Non-simulated bodies get mass 0, which Bullet treats as immovable. updateInertiaTensor refreshes
// the world inverse inertia that the force code reads.
void NxActor::applyMassProperties()
{
    if (isSimulated()) {
        m_body->setMassProps(m_mass, ToBt(m_inertia));
    } else {
        m_body->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    m_body->updateInertiaTensor();
}

// Each child's pose is the inverse mass-local pose times the shape's local pose; with the centre
// at (0,1,0), a shape at the origin sits at (0,-1,0). The compound's bounds are recomputed
// afterwards.
void NxActor::placeChildren()
{
    const NxMat34 toMassFrame = m_massLocalPose.inverseRT();
    for (int child = 0; child < m_compound->getNumChildShapes(); ++child) {
        const NxShape* shape = shapeOf(*m_compound->getChildShape(child));
        m_compound->updateChildTransform(child, ToBt(toMassFrame * shape->getLocalPose()), false);
    }
    m_compound->recalculateLocalAabb();
}

bool NxActor::isParked() const
{
    return NxParkedBodies::isParked(*this);
}

void NxActor::unpark()
{
    if (isParked()) {
        m_scene.world().parked.unpark(*this);
    }
}

// Before the constructor creates m_body, only the children are placed. After that, bounds are
// refreshed and cached pairs dropped so contacts with old shapes do not persist.
void NxActor::compoundChanged()
{
    placeChildren();
    if (m_body) {
        unpark();
        m_scene.world().boundsChanged(*this);
        m_scene.world().dropCachedPairs(*m_body);
    }
}

void NxActor::shapeFilterChanged()
{
    if (m_body) {
        unpark();
        m_scene.world().dropCachedPairs(*m_body);
        // A static actor stays at rest: awake, it would have every resting body it touches
        // collided again each step, and its bounds recomputed.
        if (isSimulated()) {
            m_body->activate(true);
        }
    }
}

// The call is recorded even when the shape does not belong to this actor, in which case nothing
// else happens. The mass is not recomputed, and ownership passes to the scene's deferred
// destruction.
void NxActor::releaseShape(NxShape& shape)
{
    record("releaseShape", shape.serial());
    auto it = std::find(m_shapes.begin(), m_shapes.end(), &shape);
    if (it == m_shapes.end()) {
        return;
    }
    m_shapes.erase(it);
    m_compound->removeChildShape(&shape.collisionShape());
    compoundChanged();
    m_scene.forgetShape(shape);
    m_scene.destroyLater(std::unique_ptr<NxShape>(&shape));
}

NxMat34 NxActor::getGlobalPose() const
{
    // Removes the mass-local offset from the centre-of-mass transform to get the actor's frame.
    return ToNx(m_body->getWorldTransform()) * m_massLocalPose.inverseRT();
}

void NxActor::setGlobalPose(const NxMat34& pose)
{
    record("setGlobalPose", pose);
    // Non-finite poses are recorded but ignored.
    if (!pose.isFinite()) {
        return;
    }
    unpark();
    const btTransform transform = ToBt(pose * m_massLocalPose);
    m_body->setWorldTransform(transform);
    // The interpolation transform is set too, so interpolation does not blend from the old pose.
    m_body->setInterpolationWorldTransform(transform);
    m_scene.world().boundsChanged(*this);
    if (isSimulated()) {
        m_body->activate(true);
    }
}

void NxActor::setGlobalPosition(const NxVec3& position)
{
    // Goes through setGlobalPose, so it is recorded as that call with the current orientation
    // kept.
    NxMat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 pose = getGlobalPose();
    pose.M = orientation;
    setGlobalPose(pose);
}

void NxActor::moveGlobalPose(const NxMat34& pose)
{
    record("moveGlobalPose", pose);
    // Only kinematic actors move; this does not unpark, wake the body or refresh bounds.
    if (isKinematic() && pose.isFinite()) {
        m_body->setWorldTransform(ToBt(pose * m_massLocalPose));
    }
}

void NxActor::setBodyFlags(NxU32 flags)
{
    if (!m_dynamic || flags == m_bodyFlags) {
        return;
    }
    unpark();
    // Bullet sorts bodies into moving, kinematic and static ones when they join the world.
    const bool wasKinematic = isKinematic();
    const bool wasFrozen = isFrozen();
    m_bodyFlags = flags;
    // The body leaves and rejoins the world only when the kinematic or frozen state changes, and
    // it loses its velocity on the way.
    const bool rejoin = wasKinematic != isKinematic() || wasFrozen != isFrozen();
    btDiscreteDynamicsWorld& world = m_scene.world().world;
    if (rejoin) {
        world.removeRigidBody(m_body.get());
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
    }
    configureBody();
    if (rejoin) {
        world.addRigidBody(m_body.get());
    }
}

void NxActor::configureBody()
{
    if (!m_dynamic) {
        return;
    }
    const NxU32 flags = m_bodyFlags;
    const bool kinematic = isKinematic();
    int collisionFlags = m_body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) {
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    m_body->setCollisionFlags(collisionFlags);
    // Kinematic bodies never deactivate; others are made active again.
    m_body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    m_body->setLinearFactor(AxisFactor(flags, NX_BF_FROZEN_POS_X, NX_BF_FROZEN_POS_Y, NX_BF_FROZEN_POS_Z));
    m_body->setAngularFactor(AxisFactor(flags, NX_BF_FROZEN_ROT_X, NX_BF_FROZEN_ROT_Y, NX_BF_FROZEN_ROT_Z));
    // The factors hold back what would change a velocity; a frozen axis also loses what it had.
    m_body->setLinearVelocity(m_body->getLinearVelocity() * m_body->getLinearFactor());
    m_body->setAngularVelocity(m_body->getAngularVelocity() * m_body->getAngularFactor());
    // setFlags replaces all body flags. BT_DISABLE_WORLD_GRAVITY keeps the world from overwriting
    // the zero gravity when the body joins it.
    m_body->setFlags(flags & NX_BF_DISABLE_GRAVITY ? BT_DISABLE_WORLD_GRAVITY : 0);
    m_body->setGravity(flags & NX_BF_DISABLE_GRAVITY ? btVector3(0, 0, 0) : ToBt(m_scene.getGravity()));
    applyMassProperties();
}

void NxActor::setLinearVelocity(const NxVec3& velocity)
{
    record("setLinearVelocity", velocity);
    // Velocities on static or non-simulated actors and non-finite values are recorded but ignored.
    if (isSimulated() && velocity.isFinite()) {
        unpark();
        m_body->setLinearVelocity(ToBt(velocity));
        m_body->activate(true);
    }
}

NxVec3 NxActor::getLinearVelocity() const
{
    return ToNx(m_body->getLinearVelocity());
}

void NxActor::setAngularVelocity(const NxVec3& velocity)
{
    record("setAngularVelocity", velocity);
    if (isSimulated() && velocity.isFinite()) {
        unpark();
        m_body->setAngularVelocity(ToBt(velocity));
        m_body->activate(true);
    }
}

NxVec3 NxActor::getAngularVelocity() const
{
    return ToNx(m_body->getAngularVelocity());
}

void NxActor::setAngularMomentum(const NxVec3& momentum)
{
    // Converts momentum to angular velocity through the world inverse inertia.
    setAngularVelocity(ToNx(m_body->getInvInertiaTensorWorld() * ToBt(momentum)));
}

NxVec3 NxActor::getAngularMomentum() const
{
    return getGlobalInertiaTensor() * getAngularVelocity();
}

// Changes are scaled by the axis factors, so frozen axes keep their velocity. This helper does not
// record or unpark.
void NxActor::applyVelocityChange(const NxVec3& linear, const NxVec3& angular, bool wakeUp)
{
    m_body->setLinearVelocity(m_body->getLinearVelocity() + ToBt(linear) * m_body->getLinearFactor());
    m_body->setAngularVelocity(m_body->getAngularVelocity() + ToBt(angular) * m_body->getAngularFactor());
    if (wakeUp) {
        m_body->activate(true);
    }
}

void NxActor::addForceAtPos(const NxVec3& force, const NxVec3& position, NxForceMode mode, bool wakeUp)
{
    record("addForceAtPos", force, position, int(mode), wakeUp);
    if (!isSimulated() || !force.isFinite() || !position.isFinite()) {
        return;
    }
    unpark();
    // The arm is measured from the centre of mass, not from the actor's origin.
    const btVector3 arm = ToBt(position) - m_body->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
    case NX_FORCE: m_body->applyForce(f, arm); break;
    case NX_ACCELERATION: m_body->applyForce(f * m_mass, arm); break;
    // An impulse gives Δv = F/m and Δω = I⁻¹(r×F); for example, mass 2 with (4,0,0) at the centre
    // gives Δv (2,0,0) and no spin.
    case NX_IMPULSE:
        applyVelocityChange(force * m_body->getInvMass(), ToNx(m_body->getInvInertiaTensorWorld() * arm.cross(f)), false);
        break;
    case NX_VELOCITY_CHANGE:
        // A velocity change is an impulse of m·F, so Δv is F itself.
        applyVelocityChange(force, ToNx(m_body->getInvInertiaTensorWorld() * arm.cross(f * m_mass)), false);
        break;
    }
    if (wakeUp) {
        m_body->activate(true);
    }
}

void NxActor::addForce(const NxVec3& force, NxForceMode mode, bool wakeUp)
{
    // Applying at the centre of mass adds no torque.
    addForceAtPos(force, getCMassGlobalPosition(), mode, wakeUp);
}

void NxActor::addLocalForce(const NxVec3& force, NxForceMode mode, bool wakeUp)
{
    addForce(getGlobalPose().M * force, mode, wakeUp);
}

void NxActor::addForceAtLocalPos(const NxVec3& force, const NxVec3& position, NxForceMode mode, bool wakeUp)
{
    addForceAtPos(force, getGlobalPose() * position, mode, wakeUp);
}

void NxActor::addLocalForceAtLocalPos(const NxVec3& force, const NxVec3& position, NxForceMode mode, bool wakeUp)
{
    const NxMat34 pose = getGlobalPose();
    addForceAtPos(pose.M * force, pose * position, mode, wakeUp);
}

void NxActor::addTorque(const NxVec3& torque, NxForceMode mode, bool wakeUp)
{
    record("addTorque", torque, int(mode), wakeUp);
    if (!isSimulated() || !torque.isFinite()) {
        return;
    }
    unpark();
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case NX_FORCE: m_body->applyTorque(t); break;
    // The angular acceleration is turned into a torque by inverting the inverse inertia.
    case NX_ACCELERATION: m_body->applyTorque(m_body->getInvInertiaTensorWorld().inverse() * t); break;
    case NX_IMPULSE: applyVelocityChange(NxVec3(), ToNx(m_body->getInvInertiaTensorWorld() * t), false); break;
    case NX_VELOCITY_CHANGE: applyVelocityChange(NxVec3(), torque, false); break;
    }
    if (wakeUp) {
        m_body->activate(true);
    }
}

void NxActor::addLocalTorque(const NxVec3& torque, NxForceMode mode, bool wakeUp)
{
    addTorque(getGlobalPose().M * torque, mode, wakeUp);
}

NxVec3 NxActor::getPointVelocity(const NxVec3& point) const
{
    // The point is in world space and is measured from the centre of mass.
    return ToNx(m_body->getVelocityInLocalPoint(ToBt(point) - m_body->getCenterOfMassPosition()));
}

void NxActor::setMass(float mass)
{
    record("setMass", mass);
    // Only a positive finite mass is taken; the inertia is left as it is.
    if (m_dynamic && std::isfinite(mass) && mass > 0.0f) {
        unpark();
        m_mass = mass;
        applyMassProperties();
    }
}

void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    record("setMassSpaceInertiaTensor", inertia);
    if (m_dynamic && inertia.isFinite() && inertia.x >= 0 && inertia.y >= 0 && inertia.z >= 0) {
        unpark();
        m_inertia = inertia;
        applyMassProperties();
    }
}

NxMat33 NxActor::getGlobalInertiaTensor() const
{
    const NxMat33 rotation = ToNx(m_body->getWorldTransform().getBasis());
    // Valid because the mass frame's axes are the actor's axes.
    return rotation * NxMat33::diagonal(m_inertia) * rotation.transposed();
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    record("setCMassOffsetLocalPosition", position);
    if (!m_dynamic || !position.isFinite()) {
        return;
    }
    unpark();
    // The actor pose is captured before the mass frame moves, so the actor stays in place while
    // the centre of mass shifts; the inertia is not recomputed.
    const NxMat34 pose = getGlobalPose();
    m_massLocalPose.t = position;
    placeChildren();
    m_body->setCenterOfMassTransform(ToBt(pose * m_massLocalPose));
    m_scene.world().boundsChanged(*this);
}

void NxActor::updateMassFromShapes(float density, float totalMass)
{
    record("updateMassFromShapes", density, totalMass);
    if (!m_dynamic) {
        return;
    }
    unpark();
    const NxMat34 pose = getGlobalPose();
    // A density of 0 or less is treated as 1; a positive totalMass rescales the inertia as in the
    // constructor.
    computeMassFromShapes(density > 0.0f ? density : 1.0f);
    if (totalMass > 0.0f && m_mass > 0.0f) {
        m_inertia = m_inertia * (totalMass / m_mass);
        m_mass = totalMass;
    }
    placeChildren();
    m_body->setCenterOfMassTransform(ToBt(pose * m_massLocalPose));
    applyMassProperties();
}

bool NxActor::isSleeping() const
{
    // Only Bullet's sleeping state counts, not the parked set.
    return m_body->getActivationState() == ISLAND_SLEEPING;
}

void NxActor::wakeUp(float wakeCounterValue)
{
    if (m_dynamic) {
        unpark();
        m_body->activate(true);
        // This wake counter is the quiet time countDownToSleep waits for.
        m_wakeCounter = wakeCounterValue;
    }
}

void NxActor::putToSleep()
{
    record("putToSleep");
    if (isSimulated()) {
        unpark();
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
        m_body->setActivationState(ISLAND_SLEEPING);
        // After the velocities are zeroed and the state set, the body joins the parked set; the
        // scene's jointed actors are passed along.
        m_scene.world().parked.parkAlone(*this, m_scene.jointedActors());
    }
}

void NxActor::applyDampingAndCap(float dt)
{
    if (!isSimulated() || !m_body->isActive()) {
        return;
    }
    // The factor is clamped at 0. Damping 0.5 at dt 1/60 keeps about 0.992 of the speed, while
    // damping 100 at dt 0.02 would give −1 and stops the body.
    const float linear = std::max(0.0f, 1.0f - m_linearDamping * dt);
    const float angular = std::max(0.0f, 1.0f - m_angularDamping * dt);
    m_body->setLinearVelocity(m_body->getLinearVelocity() * linear);
    m_body->setAngularVelocity(m_body->getAngularVelocity() * angular);
    capAngularVelocity();
}

void NxActor::capAngularVelocity()
{
    const btVector3 velocity = m_body->getAngularVelocity();
    const float speed = velocity.length();
    // Scales the vector down to the limit and keeps its direction: a limit of 7 turns (0,14,0)
    // into (0,7,0).
    if (speed > m_maxAngularVelocity) {
        m_body->setAngularVelocity(velocity * (m_maxAngularVelocity / speed));
    }
}

bool NxActor::countDownToSleep(float dt)
{
    // Any motion above the thresholds restarts the quiet timer and resets the wake counter.
    if (!movesBelowSleepThresholds()) {
        m_body->setDeactivationTime(0.0f);
        m_wakeCounter = kNxSleepInterval;
        return false;
    }
    m_body->setDeactivationTime(m_body->getDeactivationTime() + dt);
    // With a counter of 0.4 and dt 0.1, this becomes true at about the fourth quiet step.
    return m_body->getDeactivationTime() >= m_wakeCounter;
}

bool NxActor::movesBelowSleepThresholds() const
{
    const btVector3 linear = m_body->getLinearVelocity();
    const btVector3 angular = m_body->getAngularVelocity();
    if (readBodyFlag(NX_BF_ENERGY_SLEEP_TEST)) {
        // The spin's energy in the mass frame, whose axes are the body's.
        const btVector3 spin = angular * m_body->getWorldTransform().getBasis();
        const float spinEnergy = spin.x() * spin.x() * m_inertia.x + spin.y() * spin.y() * m_inertia.y + spin.z() * spin.z() * m_inertia.z;
        // Compares the kinetic energy per unit mass, ½(v² + ωᵀIω/m), with the threshold; a
        // massless body counts only its linear part.
        return 0.5f * (linear.length2() + (m_mass > 0.0f ? spinEnergy / m_mass : 0.0f)) < m_sleepEnergy;
    }
    const float linearThreshold = m_body->getLinearSleepingThreshold();
    const float angularThreshold = m_body->getAngularSleepingThreshold();
    // Squared speeds are compared with squared thresholds, which avoids square roots.
    return linear.length2() < linearThreshold * linearThreshold && angular.length2() < angularThreshold * angularThreshold;
}
