/*
 * Validates shape descriptions and implements the NxShape family. Each shape owns a Bullet
 * collision shape whose user pointer points back to it, so Bullet-side code can find the NxShape.
 * Setters first record the call, then notify the actor. Filter changes call shapeFilterChanged
 * only when the value differs; pose and geometry changes call compoundChanged. saveToDesc writes
 * the common fields, then the type's own fields. Mesh shapes hold a reference on their mesh for
 * their lifetime, and NxCreateShape picks the class from the description's type.
 */
#include "host/physx/nx_shape.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_bullet.h"
#include "host/physx/nx_convex_mesh.h"
#include "host/physx/nx_mesh_collision_shape.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_triangle_mesh.h"
#include "host/physx/nx_wheel_shape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool Positive(float value)
{
    // Rejects NaN, infinities, zero and negative values.
    return std::isfinite(value) && value > 0.0f;
}

float SphereVolume(float radius)
{
    return 4.0f / 3.0f * kPi * radius * radius * radius;
}

}  // namespace

bool NxShapeDesc::isValid() const
{
    // Groups are bit positions, so only 0 to 31 are accepted. A density of zero passes.
    return localPose.isFinite() && group < 32 && std::isfinite(density) && density >= 0.0f;
}

bool NxSphereShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && Positive(radius);
}

bool NxBoxShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && Positive(dimensions.x) && Positive(dimensions.y) && Positive(dimensions.z);
}

bool NxCapsuleShapeDesc::isValid() const
{
    // A height of 0 is allowed, which leaves a capsule with no cylinder part.
    return NxShapeDesc::isValid() && Positive(radius) && std::isfinite(height) && height >= 0.0f;
}

bool NxPlaneShapeDesc::isValid() const
{
    // The normal must be unit length within 1e-3: (0, 1, 0) passes, (0, 2, 0) fails.
    return NxShapeDesc::isValid() && normal.isFinite() && std::isfinite(d) && std::fabs(normal.magnitude() - 1.0f) < 1e-3f;
}

bool NxConvexShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}

bool NxTriangleMeshShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}

// The serial comes from the scene when the shape is built. A null name is stored as an empty
// string.
NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> collision)
    : userData(desc.userData),
      m_actor(actor),
      m_type(desc.getType()),
      m_collision(std::move(collision)),
      m_serial(actor.getScene().nextShapeSerial()),
      m_localPose(desc.localPose),
      m_flags(desc.shapeFlags),
      m_group(desc.group),
      m_groupsMask(desc.groupsMask),
      m_material(desc.materialIndex),
      m_density(desc.density),
      m_skinWidth(desc.skinWidth),
      m_name(desc.name ? desc.name : "")
{
    m_collision->setUserPointer(this);
}

NxShape::~NxShape() = default;

void NxShape::saveCommonToDesc(NxShapeDesc& desc) const
{
    desc.localPose = m_localPose;
    desc.shapeFlags = m_flags;
    desc.group = m_group;
    desc.materialIndex = m_material;
    desc.density = m_density;
    desc.skinWidth = m_skinWidth;
    desc.groupsMask = m_groupsMask;
    desc.userData = userData;
    // desc.name points into m_name, so it stays valid only while the shape and its name are
    // unchanged.
    desc.name = m_name.c_str();
}

NxSphereShape* NxShape::isSphere()
{
    return m_type == NX_SHAPE_SPHERE ? static_cast<NxSphereShape*>(this) : nullptr;
}

NxBoxShape* NxShape::isBox()
{
    return m_type == NX_SHAPE_BOX ? static_cast<NxBoxShape*>(this) : nullptr;
}

NxCapsuleShape* NxShape::isCapsule()
{
    return m_type == NX_SHAPE_CAPSULE ? static_cast<NxCapsuleShape*>(this) : nullptr;
}

NxPlaneShape* NxShape::isPlane()
{
    return m_type == NX_SHAPE_PLANE ? static_cast<NxPlaneShape*>(this) : nullptr;
}

NxConvexShape* NxShape::isConvexMesh()
{
    return m_type == NX_SHAPE_CONVEX ? static_cast<NxConvexShape*>(this) : nullptr;
}

NxTriangleMeshShape* NxShape::isTriangleMesh()
{
    return m_type == NX_SHAPE_MESH ? static_cast<NxTriangleMeshShape*>(this) : nullptr;
}

NxWheelShape* NxShape::isWheel()
{
    return m_type == NX_SHAPE_WHEEL ? static_cast<NxWheelShape*>(this) : nullptr;
}

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    record("setFlag", NxU32(flag), value);
    // Example: m_flags = 0b101 with a flag of 0b100 cleared gives 0b001.
    const NxU32 flags = value ? m_flags | flag : m_flags & ~NxU32(flag);
    // The call is recorded even when nothing changes, but the actor is told only of a real change.
    if (flags == m_flags) {
        return;
    }
    m_flags = flags;
    m_actor.shapeFilterChanged();
}

void NxShape::setGroup(NxCollisionGroup group)
{
    record("setShapeGroup", NxU32(group));
    if (group != m_group) {
        m_group = group;
        m_actor.shapeFilterChanged();
    }
}

void NxShape::setGroupsMask(const NxGroupsMask& mask)
{
    record("setGroupsMask", mask);
    if (!(mask == m_groupsMask)) {
        m_groupsMask = mask;
        m_actor.shapeFilterChanged();
    }
}

void NxShape::setLocalPose(const NxMat34& pose)
{
    record("setLocalPose", pose);
    m_localPose = pose;
    // Every call rebuilds through the actor, with no check that the pose changed.
    m_actor.compoundChanged();
}

NxMat34 NxShape::getGlobalPose() const
{
    return m_actor.getGlobalPose() * m_localPose;
}

void NxShape::collisionShapeChanged()
{
    m_actor.compoundChanged();
}

NxSphereShape::NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<btSphereShape>(desc.radius))
{
}

void NxSphereShape::setRadius(float radius)
{
    record("setRadius", radius);
    // A radius that is zero, negative or not finite is recorded and then ignored.
    if (!Positive(radius)) {
        return;
    }
    // setUnscaledRadius keeps any local scaling on the Bullet shape.
    static_cast<btSphereShape&>(collisionShape()).setUnscaledRadius(radius);
    collisionShapeChanged();
}

void NxSphereShape::saveToDesc(NxSphereShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.radius = getRadius();
}

float NxSphereShape::getRadius() const
{
    return static_cast<const btSphereShape&>(collisionShape()).getRadius();
}

float NxSphereShape::volume() const
{
    return SphereVolume(getRadius());
}

NxBoxShape::NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<btBoxShape>(ToBt(desc.dimensions))), m_dimensions(desc.dimensions)
{
}

void NxBoxShape::saveToDesc(NxBoxShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.dimensions = m_dimensions;
}

float NxBoxShape::volume() const
{
    // btBoxShape takes half extents, so the full box is 2x by 2y by 2z. Example: dimensions (1, 2,
    // 3) give 48.
    return 8.0f * m_dimensions.x * m_dimensions.y * m_dimensions.z;
}

NxCapsuleShape::NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<btCapsuleShape>(desc.radius, desc.height)),
      m_radius(desc.radius),
      m_height(desc.height)
{
}

void NxCapsuleShape::saveToDesc(NxCapsuleShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.radius = m_radius;
    desc.height = m_height;
}

float NxCapsuleShape::volume() const
{
    // Cylinder between the cap centres plus the two caps, which together make one sphere. Example:
    // r = 0.5, h = 1 gives π × 0.25 + 0.524 ≈ 1.309.
    return kPi * m_radius * m_radius * m_height + SphereVolume(m_radius);
}

NxPlaneShape::NxPlaneShape(NxActor& actor, const NxPlaneShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<btStaticPlaneShape>(ToBt(desc.normal), desc.d)),
      m_normal(desc.normal),
      m_d(desc.d)
{
}

void NxPlaneShape::saveToDesc(NxPlaneShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.normal = m_normal;
    desc.d = m_d;
}

NxConvexShape::NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc)
    : NxShape(actor, desc,
              std::make_unique<btConvexHullShape>(&desc.meshData->points()[0].x, int(desc.meshData->getPointCount()), int(sizeof(NxVec3)))),
      m_mesh(*desc.meshData)
{
    // The mesh reference is held until the destructor releases it.
    m_mesh.addReference();
}

NxConvexShape::~NxConvexShape()
{
    m_mesh.releaseReference();
}

void NxConvexShape::saveToDesc(NxConvexShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.meshData = &m_mesh;
}

float NxConvexShape::volume() const
{
    return m_mesh.volume();
}

NxTriangleMeshShape::NxTriangleMeshShape(NxActor& actor, const NxTriangleMeshShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<NxMeshCollisionShape>(desc.meshData->collisionShape())),
      m_mesh(*desc.meshData)
{
    m_mesh.addReference();
}

NxTriangleMeshShape::~NxTriangleMeshShape()
{
    m_mesh.releaseReference();
}

void NxTriangleMeshShape::saveToDesc(NxTriangleMeshShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.meshData = &m_mesh;
}

NxMaterialIndex NxTriangleMeshShape::triangleMaterial(NxU32 triangle) const
{
    // A triangle out of range, or one with material 0, falls back to the shape's own material.
    const NxMaterialIndex own = triangle < m_mesh.getTriangleCount() ? m_mesh.getTriangleMaterial(triangle) : 0;
    return own != 0 ? own : getMaterial();
}

std::unique_ptr<NxShape> NxCreateShape(NxActor& actor, const NxShapeDesc& desc)
{
    switch (desc.getType()) {
    case NX_SHAPE_SPHERE: return std::make_unique<NxSphereShape>(actor, static_cast<const NxSphereShapeDesc&>(desc));
    case NX_SHAPE_BOX: return std::make_unique<NxBoxShape>(actor, static_cast<const NxBoxShapeDesc&>(desc));
    case NX_SHAPE_CAPSULE: return std::make_unique<NxCapsuleShape>(actor, static_cast<const NxCapsuleShapeDesc&>(desc));
    case NX_SHAPE_PLANE: return std::make_unique<NxPlaneShape>(actor, static_cast<const NxPlaneShapeDesc&>(desc));
    case NX_SHAPE_MESH: return std::make_unique<NxTriangleMeshShape>(actor, static_cast<const NxTriangleMeshShapeDesc&>(desc));
    case NX_SHAPE_WHEEL: return std::make_unique<NxWheelShape>(actor, static_cast<const NxWheelShapeDesc&>(desc));
    case NX_SHAPE_CONVEX: return std::make_unique<NxConvexShape>(actor, static_cast<const NxConvexShapeDesc&>(desc));
    // Heightfields, like any unlisted type, give no shape.
    case NX_SHAPE_HEIGHTFIELD: break;
    }
    return nullptr;
}
