/*
 * Builds a Bullet constraint from a joint descriptor. NxJoint keeps its own copy of the descriptor
 * in actor-local frames and builds the constraint from it. Changing the anchor or axis, or moving
 * a body's centre of mass, tears down the constraint and builds it again. Releasing an actor
 * breaks the joint, and a broken joint never rebuilds.
 */
#include "host/physx/nx_joint.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_bullet.h"
#include "host/physx/nx_physics_sdk.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

namespace {

// Share of a joint's drift that the solver takes back each step (Bullet's default is 0.2, which
// lets a swinging pendulum stretch by centimetres at 60 Hz).
constexpr btScalar kJointErrorReduction = 0.8f;

NxMat34 PoseOf(const NxActor* actor)
{
    // A null actor stands for the world, whose identity pose leaves local points in world
    // coordinates.
    return actor ? actor->getGlobalPose() : NxMat34();
}

NxVec3 Normalized(const NxVec3& v)
{
    const float length = v.magnitude();
    // A zero vector comes back unchanged rather than divided by zero.
    return length > 0.0f ? v * (1.0f / length) : v;
}

// A unit vector perpendicular to the unit axis: the normal with its part along the axis taken
// out, or any perpendicular when nothing of it is left.
NxVec3 PerpendicularNormal(const NxVec3& axis, const NxVec3& normal)
{
    NxVec3 perpendicular = normal - axis * axis.dot(normal);
    if (perpendicular.magnitudeSquared() < 1e-8f) {
        // The fallback crosses with x unless the axis lies near x. For axis (0,1,0) with normal
        // (0,1,0) nothing remains, and (0,1,0) x (1,0,0) gives (0,0,-1).
        perpendicular = axis.cross(std::fabs(axis.x) < 0.9f ? NxVec3(1.0f, 0.0f, 0.0f) : NxVec3(0.0f, 1.0f, 0.0f));
    }
    return Normalized(perpendicular);
}

bool UsableDirection(const NxVec3& v)
{
    // The squared length must exceed 1e-12, so the length must exceed 1e-6.
    return v.isFinite() && v.magnitudeSquared() > 1e-12f;
}

// Where the joint frame sits in Bullet's body frame (the actor frame moved to the centre of
// mass): the anchor, with the axis on x (or on z for a hinge) and the normal on y (or x).
btTransform BodyFrame(const NxActor* actor, const NxVec3& anchor, const NxVec3& axisIn, const NxVec3& normalIn, bool axisOnZ)
{
    const NxVec3 axis = Normalized(axisIn);
    const NxVec3 normal = PerpendicularNormal(axis, normalIn);
    const NxVec3 third = axis.cross(normal);
    // For a hinge the axis goes on z, the axis btHingeConstraint turns its frames about.
    const NxVec3 columns[3] = {axisOnZ ? normal : axis, axisOnZ ? third : normal, axisOnZ ? axis : third};
    btMatrix3x3 basis;
    for (int row = 0; row < 3; ++row) {
        // Row r takes component r of each vector, so the three vectors become the basis's columns.
        basis[row].setValue((&columns[0].x)[row], (&columns[1].x)[row], (&columns[2].x)[row]);
    }
    // Bullet's body frame has its origin at the centre of mass, so the anchor is shifted by that
    // offset. The world side has no offset.
    const NxVec3 origin = actor ? anchor - actor->getCMassLocalPosition() : anchor;
    return btTransform(basis, ToBt(origin));
}

btRigidBody& BodyOf(NxActor* actor)
{
    // A null actor joins the body to Bullet's shared fixed body, tying it to the world.
    return actor ? actor->body() : btTypedConstraint::getFixedBody();
}

// Bullet's "free" is a lower limit above the upper one.
void SetAxisMotion(btVector3& lower, btVector3& upper, int axis, NxD6JointMotion motion, float low, float high)
{
    switch (motion) {
    case NX_D6JOINT_MOTION_LOCKED: lower[axis] = 0; upper[axis] = 0; break;
    case NX_D6JOINT_MOTION_LIMITED: lower[axis] = low; upper[axis] = high; break;
    // FREE and any value not listed give lower 1 above upper -1.
    default: lower[axis] = 1; upper[axis] = -1; break;
    }
}

// The six motions of a joint kind that a generic constraint carries: x, y, z, then twist,
// swing 1, swing 2.
struct SixMotions {
    NxD6JointMotion motion[6];
};

SixMotions MotionsOf(const NxJointDesc& desc)
{
    constexpr NxD6JointMotion L = NX_D6JOINT_MOTION_LOCKED;
    constexpr NxD6JointMotion F = NX_D6JOINT_MOTION_FREE;
    switch (desc.getType()) {
    // The axis is on x in the generic frame: prismatic slides along it, and cylindrical also
    // twists about it.
    case NX_JOINT_PRISMATIC: return {{F, L, L, L, L, L}};
    case NX_JOINT_CYLINDRICAL: return {{F, L, L, F, L, L}};
    case NX_JOINT_POINT_ON_LINE: return {{F, L, L, F, F, F}};
    // Point-in-plane locks only x, the motion along the axis.
    case NX_JOINT_POINT_IN_PLANE: return {{L, F, F, F, F, F}};
    case NX_JOINT_D6: {
        const auto& d6 = static_cast<const NxD6JointDesc&>(desc);
        return {{d6.xMotion, d6.yMotion, d6.zMotion, d6.twistMotion, d6.swing1Motion, d6.swing2Motion}};
    }
    // Every other kind locks all six. Revolute and spherical joints never reach here, since build
    // makes their own constraints.
    default: return {{L, L, L, L, L, L}};
    }
}

std::unique_ptr<btTypedConstraint> MakeGeneric(const NxJointDesc& desc, btRigidBody& body0, btRigidBody& body1,
                                               const btTransform& frame0, const btTransform& frame1)
{
    auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(body0, body1, frame0, frame1);
    const SixMotions six = MotionsOf(desc);
    float limits[6][2] = {};
    // Only D6 reads limits. Other kinds keep zeros, which SetAxisMotion uses only for LIMITED, a
    // motion their table never holds.
    if (desc.getType() == NX_JOINT_D6) {
        const auto& d6 = static_cast<const NxD6JointDesc&>(desc);
        for (int axis = 0; axis < 3; ++axis) {
            limits[axis][0] = -d6.linearLimit.value;
            limits[axis][1] = d6.linearLimit.value;
        }
        limits[3][0] = d6.twistLimit.low.value;
        limits[3][1] = d6.twistLimit.high.value;
        // Swings are symmetric; a swing1Limit of 0.5 gives -0.5..0.5. The twist uses its own low
        // and high values.
        limits[4][0] = -d6.swing1Limit.value;
        limits[4][1] = d6.swing1Limit.value;
        limits[5][0] = -d6.swing2Limit.value;
        limits[5][1] = d6.swing2Limit.value;
    }
    btVector3 lower;
    btVector3 upper;
    for (int axis = 0; axis < 3; ++axis) {
        SetAxisMotion(lower, upper, axis, six.motion[axis], limits[axis][0], limits[axis][1]);
    }
    constraint->setLinearLowerLimit(lower);
    constraint->setLinearUpperLimit(upper);
    // lower and upper are reused for the angular axes; each call overwrites its axis, so nothing
    // carries over.
    for (int axis = 0; axis < 3; ++axis) {
        SetAxisMotion(lower, upper, axis, six.motion[3 + axis], limits[3 + axis][0], limits[3 + axis][1]);
    }
    constraint->setAngularLowerLimit(lower);
    constraint->setAngularUpperLimit(upper);
    return constraint;
}

}  // namespace

void NxJointDesc::setGlobalAnchor(const NxVec3& anchor)
{
    for (int i = 0; i < 2; ++i) {
        // Maps the one world point into each actor's frame; with a null actor it stays in world
        // coordinates.
        localAnchor[i] = PoseOf(actor[i]).inverseRT() * anchor;
    }
}

void NxJointDesc::setGlobalAxis(const NxVec3& axisIn)
{
    const NxVec3 axis = Normalized(axisIn);
    // The normal comes from actor 0's current world normal, made perpendicular to the new axis. It
    // is read before the loop overwrites localNormal[0].
    const NxVec3 normal = PerpendicularNormal(axis, PoseOf(actor[0]).M * localNormal[0]);
    for (int i = 0; i < 2; ++i) {
        const NxMat33 toLocal = PoseOf(actor[i]).M.transposed();
        localAxis[i] = toLocal * axis;
        localNormal[i] = toLocal * normal;
    }
}

bool NxJointDesc::isValid() const
{
    // Both null also fails the equality test. A joint needs at least one actor and two different
    // ones.
    if ((actor[0] == nullptr && actor[1] == nullptr) || actor[0] == actor[1]) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (!localAnchor[i].isFinite() || !UsableDirection(localAxis[i]) || !UsableDirection(localNormal[i])) {
            return false;
        }
    }
    return true;
}

// Copies through the concrete type so the copy keeps its kind's fields; an unknown kind gives
// nullptr.
std::unique_ptr<NxJointDesc> NxCopyJointDesc(const NxJointDesc& desc)
{
    switch (desc.getType()) {
    case NX_JOINT_PRISMATIC: return std::make_unique<NxPrismaticJointDesc>(static_cast<const NxPrismaticJointDesc&>(desc));
    case NX_JOINT_REVOLUTE: return std::make_unique<NxRevoluteJointDesc>(static_cast<const NxRevoluteJointDesc&>(desc));
    case NX_JOINT_CYLINDRICAL: return std::make_unique<NxCylindricalJointDesc>(static_cast<const NxCylindricalJointDesc&>(desc));
    case NX_JOINT_SPHERICAL: return std::make_unique<NxSphericalJointDesc>(static_cast<const NxSphericalJointDesc&>(desc));
    case NX_JOINT_POINT_ON_LINE: return std::make_unique<NxPointOnLineJointDesc>(static_cast<const NxPointOnLineJointDesc&>(desc));
    case NX_JOINT_POINT_IN_PLANE: return std::make_unique<NxPointInPlaneJointDesc>(static_cast<const NxPointInPlaneJointDesc&>(desc));
    case NX_JOINT_DISTANCE: return std::make_unique<NxDistanceJointDesc>(static_cast<const NxDistanceJointDesc&>(desc));
    case NX_JOINT_PULLEY: return std::make_unique<NxPulleyJointDesc>(static_cast<const NxPulleyJointDesc&>(desc));
    case NX_JOINT_FIXED: return std::make_unique<NxFixedJointDesc>(static_cast<const NxFixedJointDesc&>(desc));
    case NX_JOINT_D6: return std::make_unique<NxD6JointDesc>(static_cast<const NxD6JointDesc&>(desc));
    default: return nullptr;
    }
}

// The joint owns a copy of the descriptor, so later edits to the caller's descriptor do not reach
// it; the constraint is built at once.
NxJoint::NxJoint(NxScene& scene, const NxJointDesc& desc, NxU32 serial)
    : userData(desc.userData), m_scene(scene), m_serial(serial), m_desc(NxCopyJointDesc(desc)), m_name(desc.name ? desc.name : "")
{
    build();
}

NxJoint::~NxJoint()
{
    // Takes the constraint out of the world before it is freed.
    unbuild();
}

void NxJoint::getActors(NxActor** actor0, NxActor** actor1) const
{
    // Either out-parameter may be null and is then skipped.
    if (actor0) {
        *actor0 = m_desc->actor[0];
    }
    if (actor1) {
        *actor1 = m_desc->actor[1];
    }
}

void NxJoint::setGlobalAnchor(const NxVec3& anchor)
{
    // The call is recorded before the check, so a rejected call is recorded too.
    m_scene.recorder()->record("setGlobalAnchor", m_serial, anchor);
    // A non-finite point is reported, and the joint is left unchanged.
    if (!anchor.isFinite()) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_PARAMETER, "NxJoint::setGlobalAnchor: not a finite point");
        return;
    }
    m_desc->setGlobalAnchor(anchor);
    // The new local anchors only take effect through a fresh constraint.
    build();
}

NxVec3 NxJoint::getGlobalAnchor() const
{
    // Read from actor 0's side; with no actor 0 the stored anchor is already in world coordinates.
    return PoseOf(m_desc->actor[0]) * m_desc->localAnchor[0];
}

void NxJoint::setGlobalAxis(const NxVec3& axis)
{
    m_scene.recorder()->record("setGlobalAxis", m_serial, axis);
    if (!UsableDirection(axis)) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_PARAMETER, "NxJoint::setGlobalAxis: not a finite, non-zero direction");
        return;
    }
    m_desc->setGlobalAxis(axis);
    build();
}

NxVec3 NxJoint::getGlobalAxis() const
{
    return Normalized(PoseOf(m_desc->actor[0]).M * m_desc->localAxis[0]);
}

void NxJoint::actorReleased(const NxActor& actor)
{
    for (NxActor*& held : m_desc->actor) {
        if (held == &actor) {
            // The constraint is removed while the actor's body still exists. m_broken then keeps
            // build from creating another one.
            unbuild();
            held = nullptr;
            m_broken = true;
        }
    }
}

void NxJoint::followMassFrames()
{
    if (!m_constraint) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        // Body frames subtract the centre-of-mass offset used at build time, so any change means
        // the frames are stale. One rebuild covers both sides.
        if (m_desc->actor[i] && !(m_desc->actor[i]->getCMassLocalPosition() == m_builtMassOffset[i])) {
            build();
            return;
        }
    }
}

void NxJoint::build()
{
    // Removing the old constraint first keeps the world from holding two for one joint. A broken
    // joint ends up with none.
    unbuild();
    if (m_broken) {
        return;
    }
    const NxJointDesc& desc = *m_desc;
    btTransform frames[2];
    for (int i = 0; i < 2; ++i) {
        if (desc.actor[i]) {
            // A parked body would be out of the world, so both jointed bodies are brought back.
            desc.actor[i]->unpark();   // jointed bodies stay in the world
        }
        frames[i] = BodyFrame(desc.actor[i], desc.localAnchor[i], desc.localAxis[i], desc.localNormal[i],
                              desc.getType() == NX_JOINT_REVOLUTE);
        m_builtMassOffset[i] = desc.actor[i] ? desc.actor[i]->getCMassLocalPosition() : NxVec3();
    }
    btRigidBody& body0 = BodyOf(desc.actor[0]);
    btRigidBody& body1 = BodyOf(desc.actor[1]);
    switch (desc.getType()) {
    case NX_JOINT_REVOLUTE: {
        auto hinge = std::make_unique<btHingeConstraint>(body0, body1, frames[0], frames[1]);
        const auto& revolute = static_cast<const NxRevoluteJointDesc&>(desc);
        // Without the flag the hinge keeps Bullet's own default limit state.
        if (revolute.flags & NX_RJF_LIMIT_ENABLED) {
            hinge->setLimit(revolute.limit.low.value, revolute.limit.high.value);
        }
        m_constraint = std::move(hinge);
        break;
    }
    case NX_JOINT_SPHERICAL:
        // A point-to-point constraint takes only the pivots, so the frames' rotations are dropped.
        m_constraint = std::make_unique<btPoint2PointConstraint>(body0, body1, frames[0].getOrigin(), frames[1].getOrigin());
        break;
    default: m_constraint = MakeGeneric(desc, body0, body1, frames[0], frames[1]); break;
    }
    const bool perAxis = m_constraint->getConstraintType() == D6_SPRING_2_CONSTRAINT_TYPE;
    // For the generic constraint the error reduction is set on each of axes 0..5. Other
    // constraints run once with axis -1, Bullet's value for the whole constraint.
    for (int axis = perAxis ? 0 : -1; axis < (perAxis ? 6 : 0); ++axis) {
        m_constraint->setParam(BT_CONSTRAINT_ERP, kJointErrorReduction, axis);
        m_constraint->setParam(BT_CONSTRAINT_STOP_ERP, kJointErrorReduction, axis);
    }
    // Bullet's second argument turns off collision between the two bodies unless the joint enables
    // it.
    m_scene.world().world.addConstraint(m_constraint.get(), !(desc.jointFlags & NX_JF_COLLISION_ENABLED));
}

void NxJoint::unbuild()
{
    if (m_constraint) {
        // The world holds a raw pointer, so the constraint leaves the world before it is freed.
        m_scene.world().world.removeConstraint(m_constraint.get());
        m_constraint.reset();
    }
}
