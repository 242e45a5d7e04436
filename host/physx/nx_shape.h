#pragma once
// Physics platform stand-in: shapes. A shape belongs to one actor and is one child of the
// actor's compound collision shape; the child points back at the shape.

#include "host/physx/nx_foundation.h"

#include <memory>
#include <string>

class NxActor;
class NxTriangleMesh;
class NxConvexMesh;
class NxSphereShape;
class NxConvexShape;
class NxBoxShape;
class NxCapsuleShape;
class NxPlaneShape;
class NxTriangleMeshShape;
class NxWheelShape;
class btCollisionShape;

enum NxShapeType {
    NX_SHAPE_PLANE,
    NX_SHAPE_SPHERE,
    NX_SHAPE_BOX,
    NX_SHAPE_CAPSULE,
    NX_SHAPE_WHEEL,
    NX_SHAPE_CONVEX,
    NX_SHAPE_MESH,
    NX_SHAPE_HEIGHTFIELD,
};

enum NxShapeFlag : NxU32 {
    NX_TRIGGER_ON_ENTER = 1u << 0,
    NX_TRIGGER_ON_LEAVE = 1u << 1,
    NX_TRIGGER_ON_STAY = 1u << 2,
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_VISUALIZATION = 1u << 3,
    NX_SF_DISABLE_COLLISION = 1u << 4,
    NX_SF_CLOTH_TWOWAY = 1u << 17,
    NX_SF_SOFTBODY_TWOWAY = 1u << 20,
};
inline constexpr NxU32 kNxDefaultShapeFlags = NX_SF_VISUALIZATION | NX_SF_CLOTH_TWOWAY | NX_SF_SOFTBODY_TWOWAY;
static_assert(kNxDefaultShapeFlags == 0x120008);

struct NxShapeDesc {
    virtual ~NxShapeDesc() = default;
    NxShapeType getType() const { return type; }
    virtual bool isValid() const;

    NxMat34 localPose;                      // relative to the actor
    NxU32 shapeFlags = kNxDefaultShapeFlags;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    float density = 1.0f;                   // scaled by the actor's density
    float skinWidth = -1.0f;                // negative: the SDK's skin width
    NxGroupsMask groupsMask;
    void* userData = nullptr;
    const char* name = nullptr;

protected:
    explicit NxShapeDesc(NxShapeType kind) : type(kind) {}
    NxShapeType type;
};

struct NxSphereShapeDesc : NxShapeDesc {
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    bool isValid() const override;
    float radius = 1.0f;
};

// Half extents along the local axes.
struct NxBoxShapeDesc : NxShapeDesc {
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    bool isValid() const override;
    NxVec3 dimensions{1.0f, 1.0f, 1.0f};
};

// Along the local Y axis; height is the length of the cylinder between the two caps.
struct NxCapsuleShapeDesc : NxShapeDesc {
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    bool isValid() const override;
    float radius = 1.0f;
    float height = 1.0f;
};

// The half space normal . x <= d is solid; static actors only.
struct NxPlaneShapeDesc : NxShapeDesc {
    NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) {}
    bool isValid() const override;
    NxVec3 normal{0.0f, 1.0f, 0.0f};
    float d = 0.0f;
};

// The hull of a cooked convex mesh.
struct NxConvexShapeDesc : NxShapeDesc {
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    bool isValid() const override;
    NxConvexMesh* meshData = nullptr;
};

// A cooked triangle mesh; static actors only.
struct NxTriangleMeshShapeDesc : NxShapeDesc {
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    bool isValid() const override;
    NxTriangleMesh* meshData = nullptr;
};

class NxShape {
public:
    virtual ~NxShape();
    NxShape(const NxShape&) = delete;
    NxShape& operator=(const NxShape&) = delete;

    NxShapeType getType() const { return m_type; }
    NxActor& getActor() const { return m_actor; }
    NxSphereShape* isSphere();
    NxBoxShape* isBox();
    NxCapsuleShape* isCapsule();
    NxPlaneShape* isPlane();
    NxConvexShape* isConvexMesh();
    NxTriangleMeshShape* isTriangleMesh();
    NxWheelShape* isWheel();

    // Flags change at once; a change that affects collision drops the actor's cached pairs.
    void setFlag(NxShapeFlag flag, bool value);
    bool getFlag(NxShapeFlag flag) const { return (m_flags & flag) != 0; }
    NxU32 getFlags() const { return m_flags; }
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const { return m_group; }
    void setGroupsMask(const NxGroupsMask& mask);
    const NxGroupsMask& getGroupsMask() const { return m_groupsMask; }
    void setMaterial(NxMaterialIndex index)
    {
        record("setMaterial", NxU32(index));
        m_material = index;
    }
    NxMaterialIndex getMaterial() const { return m_material; }
    void setLocalPose(const NxMat34& pose);
    const NxMat34& getLocalPose() const { return m_localPose; }
    NxMat34 getGlobalPose() const;
    void setSkinWidth(float width) { m_skinWidth = width; }
    float getSkinWidth() const { return m_skinWidth; }
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }

    void* userData = nullptr;

    // Used by the stand-in itself.
    btCollisionShape& collisionShape() const { return *m_collision; }
    NxU32 serial() const { return m_serial; }
    float density() const { return m_density; }
    bool isTrigger() const { return (m_flags & NX_TRIGGER_ENABLE) != 0; }
    // Volume for the actor's mass; 0 for shapes that carry none.
    virtual float volume() const { return 0.0f; }

    // Logs a call on this shape (actor serial, shape serial, arguments) in the recording mode.
    template <class... Args>
    void record(const char* call, const Args&... args) const;

protected:
    NxShape(NxActor& actor, const NxShapeDesc& desc, std::unique_ptr<btCollisionShape> collision);
    // The fields every shape descriptor has, as they stand now.
    void saveCommonToDesc(NxShapeDesc& desc) const;
    // Refreshes the actor's compound after the Bullet shape changed size.
    void collisionShapeChanged();

private:
    NxActor& m_actor;
    NxShapeType m_type;
    std::unique_ptr<btCollisionShape> m_collision;
    NxU32 m_serial;
    NxMat34 m_localPose;
    NxU32 m_flags;
    NxCollisionGroup m_group;
    NxGroupsMask m_groupsMask;
    NxMaterialIndex m_material;
    float m_density;
    float m_skinWidth;
    std::string m_name;
};

class NxSphereShape : public NxShape {
public:
    NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc);
    void saveToDesc(NxSphereShapeDesc& desc) const;
    void setRadius(float radius);
    float getRadius() const;
    float volume() const override;
};

class NxBoxShape : public NxShape {
public:
    NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc);
    void saveToDesc(NxBoxShapeDesc& desc) const;
    NxVec3 getDimensions() const { return m_dimensions; }
    float volume() const override;

private:
    NxVec3 m_dimensions;
};

class NxCapsuleShape : public NxShape {
public:
    NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc);
    void saveToDesc(NxCapsuleShapeDesc& desc) const;
    float getRadius() const { return m_radius; }
    float getHeight() const { return m_height; }
    float volume() const override;

private:
    float m_radius;
    float m_height;
};

class NxPlaneShape : public NxShape {
public:
    NxPlaneShape(NxActor& actor, const NxPlaneShapeDesc& desc);
    void saveToDesc(NxPlaneShapeDesc& desc) const;
    NxVec3 getNormal() const { return m_normal; }
    float getD() const { return m_d; }

private:
    NxVec3 m_normal;
    float m_d;
};

class NxConvexShape : public NxShape {
public:
    NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc);
    ~NxConvexShape() override;
    void saveToDesc(NxConvexShapeDesc& desc) const;
    NxConvexMesh& getConvexMesh() const { return m_mesh; }
    float volume() const override;

private:
    NxConvexMesh& m_mesh;
};

class NxTriangleMeshShape : public NxShape {
public:
    NxTriangleMeshShape(NxActor& actor, const NxTriangleMeshShapeDesc& desc);
    ~NxTriangleMeshShape() override;
    void saveToDesc(NxTriangleMeshShapeDesc& desc) const;
    NxTriangleMesh& getTriangleMesh() const { return m_mesh; }
    // Material of one triangle: its own when the mesh gives one, else the shape's.
    NxMaterialIndex triangleMaterial(NxU32 triangle) const;

private:
    NxTriangleMesh& m_mesh;
};

// Makes the shape a descriptor describes; null for a kind the stand-in does not build.
std::unique_ptr<NxShape> NxCreateShape(NxActor& actor, const NxShapeDesc& desc);
