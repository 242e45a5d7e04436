#pragma once
// Physics platform stand-in: joints between two actors (or an actor and the world), each one
// Bullet constraint. A joint's frame on each actor is its local anchor, its axis and its normal
// (kept perpendicular to the axis), given in that actor's frame (in the world for a null actor).
//
// Kinds and what they leave free, in the joint frame (x along the axis):
//   revolute       rotation about the axis (with an optional limit pair, radians)
//   spherical      every rotation
//   prismatic      sliding along the axis
//   cylindrical    sliding along and rotation about the axis
//   point on line  sliding along the axis and every rotation
//   point in plane sliding across the axis and every rotation
//   fixed          nothing
//   D6             per axis: locked, limited (linear, swing: +-value; twist: low..high) or free
// Distance and pulley joints are not carried: creating one reports an error and gives null.
//
// Releasing an actor breaks its joints: their constraint leaves the world, the released actor
// reads null and the joint stays until it is released itself.

#include "host/physx/nx_foundation.h"

#include <memory>
#include <string>

class NxActor;
class NxScene;
class btTypedConstraint;

enum NxJointType {
    NX_JOINT_PRISMATIC,
    NX_JOINT_REVOLUTE,
    NX_JOINT_CYLINDRICAL,
    NX_JOINT_SPHERICAL,
    NX_JOINT_POINT_ON_LINE,
    NX_JOINT_POINT_IN_PLANE,
    NX_JOINT_DISTANCE,
    NX_JOINT_PULLEY,
    NX_JOINT_FIXED,
    NX_JOINT_D6,
    NX_JOINT_COUNT,
};

enum NxJointFlag : NxU32 {
    NX_JF_COLLISION_ENABLED = 1u << 0,   // the two actors still collide with each other
    NX_JF_VISUALIZATION = 1u << 1,
};

enum NxJointState { NX_JS_UNBOUND, NX_JS_SIMULATING, NX_JS_BROKEN };

struct NxJointLimitDesc {
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct NxJointLimitPairDesc {
    NxJointLimitDesc low;
    NxJointLimitDesc high;
};

struct NxJointDesc {
    virtual ~NxJointDesc() = default;
    NxJointType getType() const { return m_type; }
    // Sets both local anchors, or both local axes (the normals turn to stay perpendicular),
    // from a world point or direction at the actors' present poses.
    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);
    // Finite frames, a non-zero axis and normal, and two different actors, not both null.
    bool isValid() const;

    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localNormal[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    NxVec3 localAxis[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    NxVec3 localAnchor[2];
    float maxForce = 3.4028235e38f;    // kept
    float maxTorque = 3.4028235e38f;   // kept
    NxU32 jointFlags = NX_JF_VISUALIZATION;
    void* userData = nullptr;
    const char* name = nullptr;

protected:
    explicit NxJointDesc(NxJointType type) : m_type(type) {}
    NxJointDesc(const NxJointDesc&) = default;
    NxJointDesc& operator=(const NxJointDesc&) = default;

private:
    NxJointType m_type;
};

template <NxJointType Kind>
struct NxPlainJointDesc : NxJointDesc {
    NxPlainJointDesc() : NxJointDesc(Kind) {}
};

using NxPrismaticJointDesc = NxPlainJointDesc<NX_JOINT_PRISMATIC>;
using NxCylindricalJointDesc = NxPlainJointDesc<NX_JOINT_CYLINDRICAL>;
using NxSphericalJointDesc = NxPlainJointDesc<NX_JOINT_SPHERICAL>;
using NxPointOnLineJointDesc = NxPlainJointDesc<NX_JOINT_POINT_ON_LINE>;
using NxPointInPlaneJointDesc = NxPlainJointDesc<NX_JOINT_POINT_IN_PLANE>;
using NxFixedJointDesc = NxPlainJointDesc<NX_JOINT_FIXED>;

enum NxRevoluteJointFlag : NxU32 { NX_RJF_LIMIT_ENABLED = 1u << 0 };

struct NxRevoluteJointDesc : NxJointDesc {
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
    NxJointLimitPairDesc limit;
    NxU32 flags = 0;
};

enum NxDistanceJointFlag : NxU32 { NX_DJF_MAX_DISTANCE_ENABLED = 1u << 0, NX_DJF_MIN_DISTANCE_ENABLED = 1u << 1 };

struct NxDistanceJointDesc : NxJointDesc {
    NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    NxU32 flags = 0;
};

struct NxPulleyJointDesc : NxJointDesc {
    NxPulleyJointDesc() : NxJointDesc(NX_JOINT_PULLEY) {}
    NxVec3 pulley[2];
    float distance = 0.0f;
    float stiffness = 1.0f;
    float ratio = 1.0f;
    NxU32 flags = 0;
};

enum NxD6JointMotion : NxU32 { NX_D6JOINT_MOTION_LOCKED, NX_D6JOINT_MOTION_LIMITED, NX_D6JOINT_MOTION_FREE };

struct NxD6JointDesc : NxJointDesc {
    NxD6JointDesc() : NxJointDesc(NX_JOINT_D6) {}
    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion yMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion zMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion twistMotion = NX_D6JOINT_MOTION_FREE;    // about the axis
    NxD6JointMotion swing1Motion = NX_D6JOINT_MOTION_FREE;   // about the normal
    NxD6JointMotion swing2Motion = NX_D6JOINT_MOTION_FREE;
    NxJointLimitDesc linearLimit;
    NxJointLimitDesc swing1Limit;
    NxJointLimitDesc swing2Limit;
    NxJointLimitPairDesc twistLimit;
    NxU32 flags = 0;
};

// A copy of a descriptor of any kind.
std::unique_ptr<NxJointDesc> NxCopyJointDesc(const NxJointDesc& desc);

class NxJoint {
public:
    // Use NxScene::createJoint.
    NxJoint(NxScene& scene, const NxJointDesc& desc, NxU32 serial);
    ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

    NxScene& getScene() const { return m_scene; }
    NxJointType getType() const { return m_desc->getType(); }
    void getActors(NxActor** actor0, NxActor** actor1) const;
    NxJointState getState() const { return m_broken ? NX_JS_BROKEN : NX_JS_SIMULATING; }
    // World anchor and axis as the first actor carries them. Setting them places both actors'
    // frames at their present poses; a non-finite anchor or a zero axis is refused (reported).
    void setGlobalAnchor(const NxVec3& anchor);
    NxVec3 getGlobalAnchor() const;
    void setGlobalAxis(const NxVec3& axis);
    NxVec3 getGlobalAxis() const;
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    // The descriptor as it stands now; false when `desc` is of another kind.
    template <class Desc>
    bool saveToDesc(Desc& desc) const
    {
        if (desc.getType() != getType()) {
            return false;
        }
        desc = static_cast<const Desc&>(*m_desc);
        desc.name = nullptr;
        desc.userData = userData;
        return true;
    }

    void* userData = nullptr;

    // Used by the stand-in itself.
    NxU32 serial() const { return m_serial; }
    // The actor is going away: the joint breaks when it holds it.
    void actorReleased(const NxActor& actor);
    // Before a step: rebuilds the constraint when an actor's centre of mass has moved.
    void followMassFrames();

private:
    void build();
    void unbuild();

    NxScene& m_scene;
    NxU32 m_serial;
    std::unique_ptr<NxJointDesc> m_desc;
    std::string m_name;
    std::unique_ptr<btTypedConstraint> m_constraint;
    bool m_broken = false;
    NxVec3 m_builtMassOffset[2];   // each actor's centre of mass when the constraint was built
};
