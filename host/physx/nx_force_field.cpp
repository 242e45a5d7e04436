/*
 * Force fields push actors in the scene's world. Each field owns an include shape group, placed in
 * the field's frame and listed first in m_groups. Other groups it does not own are placed in world
 * space, and groups flagged as exclude cut regions out. Each apply call first wakes parked bodies
 * near the field's shapes, then, for every in-world actor the field pushes, evaluates the linear
 * kernel in field-local coordinates and adds the result as a world-space force or acceleration.
 * The caller's noise state runs through all applies, so the noise sequence depends on call order.
 */
#include "host/physx/nx_force_field.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_bullet.h"
#include "host/physx/nx_owned.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"

#include <algorithm>
#include <cmath>

namespace {

// Uniform in -1..1 from a xorshift state; the same sequence in every run.
float NoiseSample(NxU32& state)
{
    // The xorshift shifts map any non-zero state to a non-zero state; a zero state stays zero and
    // always yields -1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing the 32-bit state by 2^31 and subtracting 1 maps 0 to -1 and the largest state to
    // just under 1.
    return float(state) / 2147483648.0f - 1.0f;
}

float Falloff(float value, float linear, float quadratic)
{
    // Example: linear 1 and quadratic 0 at distance 2 give a divisor of 3.
    return 1.0f + linear * value + quadratic * value * value;
}

}  // namespace

NxForceFieldLinearKernel::NxForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc)
    : userData(desc.userData), m_desc(desc)
{
}

NxVec3 NxForceFieldLinearKernel::evaluate(const NxVec3& p, const NxVec3& v, const NxVec3& noiseSample) const
{
    const NxVec3 raw = m_desc.constant + m_desc.positionMultiplier * (p - m_desc.positionTarget) +
                       m_desc.velocityMultiplier * (v - m_desc.velocityTarget) +
                       NxVec3(m_desc.noise.x * noiseSample.x, m_desc.noise.y * noiseSample.y, m_desc.noise.z * noiseSample.z);
    // The falloff uses the length of the kernel's own position input. For spherical and
    // cylindrical fields that input is (distance, height, 0).
    const float distance = p.magnitude();
    return {raw.x / Falloff(distance, m_desc.falloffLinear.x, m_desc.falloffQuadratic.x),
            raw.y / Falloff(distance, m_desc.falloffLinear.y, m_desc.falloffQuadratic.y),
            raw.z / Falloff(distance, m_desc.falloffLinear.z, m_desc.falloffQuadratic.z)};
}

NxForceFieldShape::NxForceFieldShape(NxForceFieldShapeGroup& group, const NxForceFieldShapeDesc& desc)
    : userData(desc.userData), m_group(group), m_type(desc.getType()), m_pose(desc.pose)
{
    switch (m_type) {
    case NX_FF_SHAPE_SPHERE: m_radius = static_cast<const NxSphereForceFieldShapeDesc&>(desc).radius; break;
    case NX_FF_SHAPE_BOX: m_dimensions = static_cast<const NxBoxForceFieldShapeDesc&>(desc).dimensions; break;
    case NX_FF_SHAPE_CAPSULE:
        m_radius = static_cast<const NxCapsuleForceFieldShapeDesc&>(desc).radius;
        m_height = static_cast<const NxCapsuleForceFieldShapeDesc&>(desc).height;
        break;
    }
}

// The point is moved into the shape's frame with the inverse pose. Box dimensions are compared as
// half-extents, and a capsule runs along the local y axis with height measured between its
// end-sphere centres.
bool NxForceFieldShape::contains(const NxVec3& point) const
{
    const NxVec3 local = m_pose.inverseRT() * point;
    switch (m_type) {
    case NX_FF_SHAPE_SPHERE: return local.magnitudeSquared() <= m_radius * m_radius;
    case NX_FF_SHAPE_BOX:
        return std::fabs(local.x) <= m_dimensions.x && std::fabs(local.y) <= m_dimensions.y && std::fabs(local.z) <= m_dimensions.z;
    case NX_FF_SHAPE_CAPSULE: {
        const float half = 0.5f * m_height;
        // Example: with radius 1 and height 2, the point (0, 1.5, 0) clamps to (0, 1, 0), lies 0.5
        // away, and so is inside.
        const NxVec3 axisPoint(0.0f, std::clamp(local.y, -half, half), 0.0f);
        return (local - axisPoint).magnitudeSquared() <= m_radius * m_radius;
    }
    }
    return false;
}

float NxForceFieldShape::boundingRadius() const
{
    switch (m_type) {
    case NX_FF_SHAPE_SPHERE: return m_radius;
    // The length of the half-extents is the distance from the centre to a corner.
    case NX_FF_SHAPE_BOX: return m_dimensions.magnitude();
    case NX_FF_SHAPE_CAPSULE: return 0.5f * m_height + m_radius;
    }
    return 0.0f;
}

NxForceFieldShapeGroup::NxForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc)
    : userData(desc.userData), m_flags(desc.flags)
{
    for (const NxForceFieldShapeDesc* shape : desc.shapes) {
        if (shape) {
            createShape(*shape);
        }
    }
}

NxForceFieldShape* NxForceFieldShapeGroup::createShape(const NxForceFieldShapeDesc& desc)
{
    m_shapes.push_back(std::make_unique<NxForceFieldShape>(*this, desc));
    return m_shapes.back().get();
}

void NxForceFieldShapeGroup::releaseShape(const NxForceFieldShape& shape)
{
    auto it = FindOwned(m_shapes, shape);
    if (it != m_shapes.end()) {
        // Removing a shape already passed by getNextShape steps the cursor back, so the next call
        // does not skip a shape.
        if (size_t(it - m_shapes.begin()) < m_iterator) {
            --m_iterator;
        }
        // The group owns its shapes, so erasing destroys the shape.
        m_shapes.erase(it);
    }
}

NxForceFieldShape* NxForceFieldShapeGroup::getNextShape()
{
    return m_iterator < m_shapes.size() ? m_shapes[m_iterator++].get() : nullptr;
}

bool NxForceFieldShapeGroup::contains(const NxVec3& point) const
{
    return std::any_of(m_shapes.begin(), m_shapes.end(), [&](const auto& shape) { return shape->contains(point); });
}

NxForceField::NxForceField(NxScene& scene, const NxForceFieldDesc& desc)
    : userData(desc.userData),
      m_scene(scene),
      m_pose(desc.pose),
      m_actor(desc.actor),
      m_coordinates(desc.coordinates),
      m_group(desc.group),
      m_groupsMask(desc.groupsMask),
      m_kernel(desc.kernel),
      m_rigidBodyType(desc.rigidBodyType)
{
    NxForceFieldShapeGroupDesc include;
    include.shapes = desc.includeGroupShapes;
    // The include group is owned by the field and listed first. getNextShapeGroup skips it, so
    // callers see only the groups they added.
    m_include = std::make_unique<NxForceFieldShapeGroup>(include);
    m_groups.push_back(m_include.get());
    for (NxForceFieldShapeGroup* group : desc.shapeGroups) {
        if (group) {
            addShapeGroup(*group);
        }
    }
}

NxForceField::~NxForceField() = default;

void NxForceField::addShapeGroup(NxForceFieldShapeGroup& group)
{
    // A group that is already listed is not added twice.
    if (std::find(m_groups.begin(), m_groups.end(), &group) == m_groups.end()) {
        m_groups.push_back(&group);
    }
}

void NxForceField::removeShapeGroup(NxForceFieldShapeGroup& group)
{
    forget(group);
}

NxForceFieldShapeGroup* NxForceField::getNextShapeGroup()
{
    while (m_iterator < m_groups.size()) {
        NxForceFieldShapeGroup* group = m_groups[m_iterator++];
        if (group != m_include.get()) {
            return group;
        }
    }
    return nullptr;
}

void NxForceField::forget(const NxForceFieldLinearKernel& kernel)
{
    if (m_kernel == &kernel) {
        // Without a kernel, apply does nothing.
        m_kernel = nullptr;
    }
}

void NxForceField::forget(const NxForceFieldShapeGroup& group)
{
    auto it = std::find(m_groups.begin(), m_groups.end(), &group);
    if (it != m_groups.end()) {
        // Keeps the getNextShapeGroup cursor on the same next group when an earlier entry is
        // removed.
        if (size_t(it - m_groups.begin()) < m_iterator) {
            --m_iterator;
        }
        m_groups.erase(it);
    }
}

NxMat34 NxForceField::frame() const
{
    // An attached field moves with its actor: the actor's global pose is applied after the field's
    // own pose.
    return m_actor ? m_actor->getGlobalPose() * m_pose : m_pose;
}

bool NxForceField::reaches(const NxActor& actor) const
{
    // The field reaches an actor if any of its colliding shapes passes the scene filter against
    // the field's group and mask.
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        const NxShape& shape = *actor.getShapes()[i];
        if (NxScene::shapeCollides(shape) && m_scene.filter().pass(m_group, m_groupsMask, shape.getGroup(), shape.getGroupsMask())) {
            return true;
        }
    }
    return false;
}

bool NxForceField::pushes(const NxActor& actor, const NxMat34& toField) const
{
    // Unsimulated and released actors are skipped, as is the actor carrying the field.
    if (!actor.isSimulated() || actor.isReleased() || &actor == m_actor) {
        return false;
    }
    const NxVec3 centre = actor.getCMassGlobalPosition();
    const bool inside = std::any_of(m_groups.begin(), m_groups.end(), [&](const NxForceFieldShapeGroup* group) {
        // Include shapes live in the field's frame, so they test the field-local centre. Other
        // non-exclude groups test the world centre.
        return group == m_include.get() ? group->contains(toField * centre)
                                        : !(group->getFlags() & NX_FFSG_EXCLUDE_GROUP) && group->contains(centre);
    });
    if (!inside || !reaches(actor)) {
        return false;
    }
    // Even inside, the actor is not pushed when an exclude group contains its world-space centre
    // of mass.
    return std::none_of(m_groups.begin(), m_groups.end(), [&](const NxForceFieldShapeGroup* group) {
        return (group->getFlags() & NX_FFSG_EXCLUDE_GROUP) && group->contains(centre);
    });
}

void NxForceField::unparkPushed(const NxMat34& fieldFrame, const NxMat34& toField) const
{
    // Parked bodies inside a cube around each shape's bounding radius are tested, and those this
    // field pushes are woken before apply walks the in-world actors.
    const NxParkedBodies& parked = m_scene.world().parked;
    for (const NxForceFieldShapeGroup* group : m_groups) {
        if (group != m_include.get() && (group->getFlags() & NX_FFSG_EXCLUDE_GROUP)) {
            continue;
        }
        // Include shapes are placed by the field frame, and other groups' shapes are already in
        // world space.
        const NxMat34 shapesFrame = group == m_include.get() ? fieldFrame : NxMat34();
        for (const auto& shape : group->shapes()) {
            const btVector3 centre = ToBt(shapesFrame * shape->getPose().t);
            const btVector3 reach(shape->boundingRadius(), shape->boundingRadius(), shape->boundingRadius());
            for (NxActor* actor : parked.overlapping(btDbvtVolume::FromMM(centre - reach, centre + reach))) {
                if (pushes(*actor, toField)) {
                    actor->unpark();
                }
            }
        }
    }
}

void NxForceField::apply(NxU32& noiseState)
{
    // Nothing is pushed without a kernel or for the no-interaction type; nothing is unparked
    // either.
    if (!m_kernel || m_rigidBodyType == NX_FF_TYPE_NO_INTERACTION) {
        return;
    }
    const NxMat34 fieldFrame = frame();
    const NxMat34 toField = fieldFrame.inverseRT();
    unparkPushed(fieldFrame, toField);
    for (NxActor* actor : m_scene.world().parked.inWorld()) {
        if (!pushes(*actor, toField)) {
            continue;
        }
        const NxVec3 local = toField * actor->getCMassGlobalPosition();
        // Only the rotation is applied to the velocity, since a direction has no translation.
        const NxVec3 velocity = toField.M * actor->getLinearVelocity();
        // Three samples are drawn for every pushed actor, even one skipped below at zero distance.
        const NxVec3 noise(NoiseSample(noiseState), NoiseSample(noiseState), NoiseSample(noiseState));
        NxVec3 force;
        if (m_coordinates == NX_FFC_SPHERICAL || m_coordinates == NX_FFC_CYLINDRICAL) {
            // Example: spherical local (3, 4, 0) gives distance 5 and outwards (0.6, 0.8, 0).
            // Cylindrical local (3, 2, 4) drops y, giving radial (3, 0, 4), distance 5 and height
            // 2.
            NxVec3 radial = local;
            if (m_coordinates == NX_FFC_CYLINDRICAL) {
                radial.y = 0.0f;
            }
            const float distance = radial.magnitude();
            // At the field origin, or on the cylinder axis, there is no outward direction, so the
            // actor gets no force.
            if (distance <= 0.0f) {
                continue;
            }
            const NxVec3 outwards = radial * (1.0f / distance);
            const float height = m_coordinates == NX_FFC_CYLINDRICAL ? local.y : 0.0f;
            const float heightSpeed = m_coordinates == NX_FFC_CYLINDRICAL ? velocity.y : 0.0f;
            const NxVec3 value = m_kernel->evaluate({distance, height, 0.0f}, {velocity.dot(outwards), heightSpeed, 0.0f}, noise);
            // The kernel's x becomes the outward push, and for cylinders its y pushes along the
            // field's y axis. The result is rotated back into world space.
            force = fieldFrame.M * (outwards * value.x + NxVec3(0.0f, m_coordinates == NX_FFC_CYLINDRICAL ? value.y : 0.0f, 0.0f));
        } else {
            force = fieldFrame.M * m_kernel->evaluate(local, velocity, noise);
        }
        // The gravitational type applies the value as an acceleration; the other types apply it as
        // a force.
        actor->addForce(force, m_rigidBodyType == NX_FF_TYPE_GRAVITATIONAL ? NX_ACCELERATION : NX_FORCE, true);
    }
}
