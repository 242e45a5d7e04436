#pragma once
// Physics platform stand-in: force fields with linear kernels. Each step a field pushes every
// simulated actor but its own (the actor it is attached to, which a force of its own cannot
// move, and which it would otherwise keep awake for ever) whose centre of mass lies inside
// one of its active include shapes and
// outside every shape of its active exclude groups, when the field's collision group and
// groups mask pass the collision filter with one of the actor's colliding shapes.
//
// Include shapes are placed in the field frame (the field's actor pose, if any, times the
// field pose); exclude groups are separate objects placed in the world. In the field's
// coordinates p (position) and v (velocity) the kernel gives
//   F = constant + positionMultiplier (p - positionTarget) + velocityMultiplier (v - velocityTarget)
//       + noise x (uniform -1..1 per axis, from a fixed-seed generator)
// with each axis divided by 1 + falloffLinear |p| + falloffQuadratic |p|^2. Cartesian
// coordinates are the field frame's axes; spherical ones put the distance from the field's
// origin on x (radial, pointing outwards) and leave y and z at zero; cylindrical ones measure
// x radially from the frame's y axis and keep y along it.

#include "host/physx/nx_foundation.h"

#include <memory>
#include <string>
#include <vector>

class NxActor;
class NxScene;
class NxForceFieldShapeGroup;

enum NxForceFieldCoordinates {
    NX_FFC_CARTESIAN = 0,
    NX_FFC_SPHERICAL = 1,
    NX_FFC_CYLINDRICAL = 2,
    NX_FFC_TOROIDAL = 3,      // taken as Cartesian by the stand-in
};

enum NxForceFieldType {
    NX_FF_TYPE_GRAVITATIONAL,   // the kernel gives an acceleration
    NX_FF_TYPE_OTHER,           // the kernel gives a force
    NX_FF_TYPE_NO_INTERACTION,
};

enum NxForceFieldShapeGroupFlags : NxU32 {
    NX_FFSG_EXCLUDE_GROUP = 1u << 0,
};

struct NxForceFieldLinearKernelDesc {
    NxVec3 constant;
    NxMat33 positionMultiplier = NxMat33::zero();
    NxVec3 positionTarget;
    NxMat33 velocityMultiplier = NxMat33::zero();
    NxVec3 velocityTarget;
    NxVec3 falloffLinear;
    NxVec3 falloffQuadratic;
    NxVec3 noise;
    float torusRadius = 1.0f;
    const char* name = nullptr;
    void* userData = nullptr;
};

class NxForceFieldLinearKernel {
public:
    explicit NxForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc);
    void saveToDesc(NxForceFieldLinearKernelDesc& desc) const { desc = m_desc; desc.name = nullptr; }
    void setConstant(const NxVec3& value) { m_desc.constant = value; }
    NxVec3 getConstant() const { return m_desc.constant; }
    void setVelocityTarget(const NxVec3& value) { m_desc.velocityTarget = value; }
    NxVec3 getVelocityTarget() const { return m_desc.velocityTarget; }
    void setNoise(const NxVec3& value) { m_desc.noise = value; }
    NxVec3 getNoise() const { return m_desc.noise; }
    // The kernel's value at p, v with a noise sample in -1..1 per axis.
    NxVec3 evaluate(const NxVec3& p, const NxVec3& v, const NxVec3& noiseSample) const;

    void* userData = nullptr;

private:
    NxForceFieldLinearKernelDesc m_desc;
};

enum NxForceFieldShapeType { NX_FF_SHAPE_SPHERE, NX_FF_SHAPE_BOX, NX_FF_SHAPE_CAPSULE };

struct NxForceFieldShapeDesc {
    virtual ~NxForceFieldShapeDesc() = default;
    NxForceFieldShapeType getType() const { return type; }
    NxMat34 pose;
    void* userData = nullptr;
    const char* name = nullptr;

protected:
    explicit NxForceFieldShapeDesc(NxForceFieldShapeType kind) : type(kind) {}
    NxForceFieldShapeType type;
};

struct NxSphereForceFieldShapeDesc : NxForceFieldShapeDesc {
    NxSphereForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_FF_SHAPE_SPHERE) {}
    float radius = 1.0f;
};

struct NxBoxForceFieldShapeDesc : NxForceFieldShapeDesc {
    NxBoxForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_FF_SHAPE_BOX) {}
    NxVec3 dimensions{1.0f, 1.0f, 1.0f};   // half extents
};

// Along the local Y axis, like a capsule shape.
struct NxCapsuleForceFieldShapeDesc : NxForceFieldShapeDesc {
    NxCapsuleForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_FF_SHAPE_CAPSULE) {}
    float radius = 1.0f;
    float height = 1.0f;
};

class NxForceFieldShape {
public:
    NxForceFieldShape(NxForceFieldShapeGroup& group, const NxForceFieldShapeDesc& desc);
    NxForceFieldShapeType getType() const { return m_type; }
    bool isSphere() const { return m_type == NX_FF_SHAPE_SPHERE; }
    NxForceFieldShapeGroup& getShapeGroup() const { return m_group; }
    void setPose(const NxMat34& pose) { m_pose = pose; }
    const NxMat34& getPose() const { return m_pose; }
    // Spheres and capsules.
    void setRadius(float radius) { m_radius = radius; }
    float getRadius() const { return m_radius; }
    // Whether a point given in the frame the shape is posed in lies inside.
    bool contains(const NxVec3& point) const;
    // The radius of a sphere about the pose's origin that holds the shape.
    float boundingRadius() const;

    void* userData = nullptr;

private:
    NxForceFieldShapeGroup& m_group;
    NxForceFieldShapeType m_type;
    NxMat34 m_pose;
    float m_radius = 0.0f;
    float m_height = 0.0f;
    NxVec3 m_dimensions;
};

struct NxForceFieldShapeGroupDesc {
    NxU32 flags = 0;
    std::vector<NxForceFieldShapeDesc*> shapes;   // not owned
    void* userData = nullptr;
    const char* name = nullptr;
};

class NxForceFieldShapeGroup {
public:
    explicit NxForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc);
    NxU32 getFlags() const { return m_flags; }
    NxForceFieldShape* createShape(const NxForceFieldShapeDesc& desc);
    void releaseShape(const NxForceFieldShape& shape);
    NxU32 getNbShapes() const { return NxU32(m_shapes.size()); }
    void resetShapesIterator() { m_iterator = 0; }
    NxForceFieldShape* getNextShape();
    // Whether any shape holds a point of the frame the shapes are posed in.
    bool contains(const NxVec3& point) const;
    const std::vector<std::unique_ptr<NxForceFieldShape>>& shapes() const { return m_shapes; }

    void* userData = nullptr;

private:
    NxU32 m_flags;
    std::vector<std::unique_ptr<NxForceFieldShape>> m_shapes;
    size_t m_iterator = 0;
};

struct NxForceFieldDesc {
    NxMat34 pose;
    NxActor* actor = nullptr;
    NxForceFieldCoordinates coordinates = NX_FFC_CARTESIAN;
    std::vector<NxForceFieldShapeDesc*> includeGroupShapes;   // not owned
    std::vector<NxForceFieldShapeGroup*> shapeGroups;         // exclude groups made by the scene
    NxCollisionGroup group = 0;
    NxGroupsMask groupsMask;
    NxForceFieldLinearKernel* kernel = nullptr;
    NxU32 flags = 0;
    NxForceFieldType fluidType = NX_FF_TYPE_OTHER;
    NxForceFieldType clothType = NX_FF_TYPE_OTHER;
    NxForceFieldType softBodyType = NX_FF_TYPE_OTHER;
    NxForceFieldType rigidBodyType = NX_FF_TYPE_OTHER;
    void* userData = nullptr;
    const char* name = nullptr;
};

class NxForceField {
public:
    NxForceField(NxScene& scene, const NxForceFieldDesc& desc);
    ~NxForceField();

    NxScene& getScene() const { return m_scene; }
    NxForceFieldShapeGroup& getIncludeShapeGroup() { return *m_include; }
    // Adding or removing a group (the include group too) switches it on or off for this field.
    void addShapeGroup(NxForceFieldShapeGroup& group);
    void removeShapeGroup(NxForceFieldShapeGroup& group);
    NxU32 getNbShapeGroups() const { return NxU32(m_groups.size()); }
    // The field's active groups other than its include group.
    void resetShapeGroupsIterator() { m_iterator = 0; }
    NxForceFieldShapeGroup* getNextShapeGroup();
    void setGroup(NxCollisionGroup group) { m_group = group; }
    NxCollisionGroup getGroup() const { return m_group; }
    void setGroupsMask(const NxGroupsMask& mask) { m_groupsMask = mask; }
    const NxGroupsMask& getGroupsMask() const { return m_groupsMask; }
    void setActor(NxActor* actor) { m_actor = actor; }
    NxActor* getActor() const { return m_actor; }
    void setPose(const NxMat34& pose) { m_pose = pose; }
    const NxMat34& getPose() const { return m_pose; }
    NxForceFieldCoordinates getCoordinates() const { return m_coordinates; }
    void setCoordinates(NxForceFieldCoordinates coordinates) { m_coordinates = coordinates; }
    NxForceFieldLinearKernel* getForceFieldKernel() const { return m_kernel; }
    void setForceFieldKernel(NxForceFieldLinearKernel* kernel) { m_kernel = kernel; }
    NxForceFieldType getRigidBodyType() const { return m_rigidBodyType; }

    void* userData = nullptr;

    // Used by the stand-in itself: pushes the scene's bodies for one step.
    void apply(NxU32& noiseState);
    // The kernel or a group is going away.
    void forget(const NxForceFieldLinearKernel& kernel);
    void forget(const NxForceFieldShapeGroup& group);

private:
    NxMat34 frame() const;
    bool reaches(const NxActor& actor) const;
    // Whether the field pushes the actor this step; toField takes world points into its frame.
    bool pushes(const NxActor& actor, const NxMat34& toField) const;
    // Brings back the parked actors the field pushes, so that the walk over the actors in the
    // world meets them: a field wakes whatever it pushes.
    void unparkPushed(const NxMat34& fieldFrame, const NxMat34& toField) const;

    NxScene& m_scene;
    NxMat34 m_pose;
    NxActor* m_actor;
    NxForceFieldCoordinates m_coordinates;
    NxCollisionGroup m_group;
    NxGroupsMask m_groupsMask;
    NxForceFieldLinearKernel* m_kernel;
    NxForceFieldType m_rigidBodyType;
    std::unique_ptr<NxForceFieldShapeGroup> m_include;
    std::vector<NxForceFieldShapeGroup*> m_groups;   // active groups, the include group first
    size_t m_iterator = 0;
};
