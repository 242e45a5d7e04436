#pragma once
// Physics platform stand-in: actors. An actor is static (no body), kinematic or dynamic, and
// owns its shapes in the order of its descriptor. Its Bullet body is one compound of the
// shapes placed in the mass frame (the actor frame moved to the centre of mass).
//
// Dynamic mass: the body's mass when given, else the actor's density times the sum of
// shape density x volume over every non-trigger shape. The inertia is summed from the shapes
// (diagonal about the centre of mass) unless set. Damping slows the velocities by
// (1 - damping x dt) per step (any value up to 1/dt); the angular speed is capped at the
// maximum angular velocity (7 rad/s unless set).

#include "host/physx/nx_foundation.h"
#include "host/physx/nx_recorder.h"
#include "host/physx/nx_shape.h"

#include <memory>
#include <string>
#include <vector>

class NxScene;
class btRigidBody;
class btCompoundShape;

enum NxBodyFlag : NxU32 {
    NX_BF_DISABLE_GRAVITY = 1u << 0,
    NX_BF_FROZEN_POS_X = 1u << 1,
    NX_BF_FROZEN_POS_Y = 1u << 2,
    NX_BF_FROZEN_POS_Z = 1u << 3,
    NX_BF_FROZEN_ROT_X = 1u << 4,
    NX_BF_FROZEN_ROT_Y = 1u << 5,
    NX_BF_FROZEN_ROT_Z = 1u << 6,
    NX_BF_FROZEN_POS = NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Y | NX_BF_FROZEN_POS_Z,
    NX_BF_FROZEN_ROT = NX_BF_FROZEN_ROT_X | NX_BF_FROZEN_ROT_Y | NX_BF_FROZEN_ROT_Z,
    NX_BF_FROZEN = NX_BF_FROZEN_POS | NX_BF_FROZEN_ROT,
    NX_BF_KINEMATIC = 1u << 7,
    NX_BF_VISUALIZATION = 1u << 8,
    NX_BF_ENERGY_SLEEP_TEST = 1u << 11,
};

enum NxForceMode {
    NX_FORCE,            // newtons, over the step
    NX_IMPULSE,          // newton seconds, at once
    NX_VELOCITY_CHANGE,  // metres per second, at once, whatever the mass
    NX_ACCELERATION,     // metres per second squared, over the step, whatever the mass
};

inline constexpr float kNxDefaultMaxAngularVelocity = 7.0f;
// A body sleeps once its motion has stayed below its sleep thresholds for its wake-up counter,
// which every wake (and every step above the thresholds) sets back to this interval.
inline constexpr float kNxSleepInterval = 20.0f * 0.02f;
// Kinetic energy per kilogram below which a body with NX_BF_ENERGY_SLEEP_TEST may sleep.
inline constexpr float kNxDefaultSleepEnergy = 0.005f;

struct NxBodyDesc {
    NxMat34 massLocalPose;           // translation: centre of mass in the actor frame
    NxVec3 massSpaceInertia;         // zero: from the shapes
    float mass = 0.0f;               // zero: from the density
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    float wakeUpCounter = kNxSleepInterval;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;    // negative: the default
    float CCDMotionThreshold = 0.0f;
    float sleepLinearVelocity = -1.0f;     // negative: the SDK's default
    float sleepAngularVelocity = -1.0f;    // negative: the SDK's default
    NxU32 solverIterationCount = 4;
    float sleepEnergyThreshold = -1.0f;    // negative: kNxDefaultSleepEnergy
    float sleepDamping = 0.0f;
    float contactReportThreshold = 3.4028235e38f;
    NxU32 flags = NX_BF_VISUALIZATION;

    bool isValid() const;
};

struct NxActorDesc {
    std::vector<NxShapeDesc*> shapes;    // not owned
    const NxBodyDesc* body = nullptr;    // null: static
    float density = 0.0f;
    NxMat34 globalPose;
    NxActorGroup group = 0;
    NxDominanceGroup dominanceGroup = 0;
    void* userData = nullptr;
    const char* name = nullptr;

    // What the stand-in can build: shapes present and valid, a finite pose, and no plane or
    // triangle mesh on a body.
    bool isValid() const;
};

class NxActor {
public:
    // Use NxScene::createActor.
    NxActor(NxScene& scene, const NxActorDesc& desc, NxU32 serial);
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    NxScene& getScene() const { return m_scene; }
    bool isDynamic() const { return m_dynamic; }
    // The actor's descriptor as it stands now, without shapes or body (each shape saves its own).
    void saveToDesc(NxActorDesc& desc) const;
    // The body's descriptor as it stands now; false for a static actor.
    bool saveBodyToDesc(NxBodyDesc& desc) const;
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setGroup(NxActorGroup group) { record("setGroup", NxU32(group)); m_group = group; }
    NxActorGroup getGroup() const { return m_group; }
    void setDominanceGroup(NxDominanceGroup group) { record("setDominanceGroup", NxU32(group)); m_dominanceGroup = group; }
    NxDominanceGroup getDominanceGroup() const { return m_dominanceGroup; }

    NxU32 getNbShapes() const { return NxU32(m_shapes.size()); }
    NxShape* const* getShapes() const { return m_shapes.data(); }
    // Removes the shape from the actor; it is destroyed once no report refers to it.
    void releaseShape(NxShape& shape);

    // Poses of the actor frame.
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const { return getGlobalPose().M; }
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& position);
    void setGlobalOrientation(const NxMat33& orientation);
    // Kinematic actors: the pose reached at the end of the next step.
    void moveGlobalPose(const NxMat34& pose);

    void raiseBodyFlag(NxBodyFlag flag) { record("raiseBodyFlag", NxU32(flag)); setBodyFlags(m_bodyFlags | flag); }
    void clearBodyFlag(NxBodyFlag flag) { record("clearBodyFlag", NxU32(flag)); setBodyFlags(m_bodyFlags & ~NxU32(flag)); }
    bool readBodyFlag(NxBodyFlag flag) const { return (m_bodyFlags & flag) != 0; }

    void setLinearVelocity(const NxVec3& velocity);
    NxVec3 getLinearVelocity() const;
    void setAngularVelocity(const NxVec3& velocity);
    NxVec3 getAngularVelocity() const;
    void setLinearMomentum(const NxVec3& momentum) { setLinearVelocity(momentum * (m_mass > 0 ? 1.0f / m_mass : 0.0f)); }
    NxVec3 getLinearMomentum() const { return getLinearVelocity() * m_mass; }
    void setAngularMomentum(const NxVec3& momentum);
    NxVec3 getAngularMomentum() const;
    void setLinearDamping(float damping) { record("setLinearDamping", damping); m_linearDamping = damping; }
    float getLinearDamping() const { return m_linearDamping; }
    void setAngularDamping(float damping) { record("setAngularDamping", damping); m_angularDamping = damping; }
    float getAngularDamping() const { return m_angularDamping; }
    void setMaxAngularVelocity(float maximum)
    {
        record("setMaxAngularVelocity", maximum);
        m_maxAngularVelocity = maximum < 0 ? kNxDefaultMaxAngularVelocity : maximum;
    }
    float getMaxAngularVelocity() const { return m_maxAngularVelocity; }

    // World-frame force at the centre of mass, and torque.
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addLocalForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addLocalTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    // Points in the actor frame (not the mass frame) or in the world; forces in world or
    // actor axes.
    void addForceAtPos(const NxVec3& force, const NxVec3& position, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addForceAtLocalPos(const NxVec3& force, const NxVec3& position, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addLocalForceAtLocalPos(const NxVec3& force, const NxVec3& position, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    // Velocity of a world point fixed to the actor.
    NxVec3 getPointVelocity(const NxVec3& point) const;

    float getMass() const { return m_mass; }
    void setMass(float mass);
    NxVec3 getMassSpaceInertiaTensor() const { return m_inertia; }
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxMat33 getGlobalInertiaTensor() const;
    NxVec3 getCMassLocalPosition() const { return m_massLocalPose.t; }
    NxVec3 getCMassGlobalPosition() const { return getGlobalPose() * m_massLocalPose.t; }
    void setCMassOffsetLocalPosition(const NxVec3& position);
    // Mass and inertia again from the shapes, with this density, or scaled to this total mass
    // when it is positive.
    void updateMassFromShapes(float density, float totalMass);

    bool isSleeping() const;
    void wakeUp(float wakeCounterValue = kNxSleepInterval);
    // Asleep at once where it is, and out of the Bullet world until something meets it or a call
    // changes it (nx_parked_bodies.h).
    void putToSleep();

    void* userData = nullptr;

    // Used by the stand-in itself.
    btRigidBody& body() const { return *m_body; }
    btCompoundShape& compound() const { return *m_compound; }
    NxU32 serial() const { return m_serial; }
    bool isReleased() const { return m_released; }
    void markReleased() { m_released = true; }
    bool isKinematic() const { return m_dynamic && readBodyFlag(NX_BF_KINEMATIC); }
    // A body frozen on all six axes does not move: Bullet holds it as a static object, which
    // costs no step, and forces, contacts and gravity leave it where it is.
    bool isFrozen() const { return m_dynamic && !isKinematic() && (m_bodyFlags & NX_BF_FROZEN) == NX_BF_FROZEN; }
    bool isSimulated() const { return m_dynamic && !isKinematic() && !isFrozen(); }
    // Out of the Bullet world while it rests (nx_parked_bodies.h); unpark brings it back as it
    // rests, before a change meets Bullet.
    bool isParked() const;
    void unpark();
    float contactReportThreshold() const { return m_contactReportThreshold; }
    // The shape a Bullet child shape belongs to.
    static NxShape* shapeOf(const btCollisionShape& child);
    // Child shapes changed size or pose: refresh the compound and drop cached pairs.
    void compoundChanged();
    void shapeFilterChanged();
    // Before a step: damping and the angular cap; after it: the cap again.
    void applyDampingAndCap(float dt);
    void capAngularVelocity();
    // After a step: counts the time the body's motion has stayed below its sleep thresholds
    // (velocities, or kinetic energy per kilogram with NX_BF_ENERGY_SLEEP_TEST) and tells
    // whether it has reached the wake-up counter, so that the body may sleep.
    bool countDownToSleep(float dt);
    // Logs a call on this actor in the recording mode.
    template <class... Args>
    void record(const char* call, const Args&... args) const
    {
        recorder().record(call, m_serial, args...);
    }

private:
    NxRecorder& recorder() const;
    void createShapes(const NxActorDesc& desc);
    void computeMassFromShapes(float density);
    void applyMassProperties();
    void placeChildren();
    void setBodyFlags(NxU32 flags);
    // Bullet's flags, factors, gravity and mass for the body flags.
    void configureBody();
    void applyVelocityChange(const NxVec3& linear, const NxVec3& angular, bool wakeUp);
    bool movesBelowSleepThresholds() const;

    NxScene& m_scene;
    NxU32 m_serial;
    bool m_dynamic;
    bool m_released = false;
    std::string m_name;
    float m_density;
    NxActorGroup m_group;
    NxDominanceGroup m_dominanceGroup;
    NxU32 m_bodyFlags = 0;
    NxMat34 m_massLocalPose;          // rotation stays identity
    float m_mass = 0.0f;
    NxVec3 m_inertia;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    float m_maxAngularVelocity = kNxDefaultMaxAngularVelocity;
    float m_contactReportThreshold = 3.4028235e38f;
    float m_sleepEnergy = kNxDefaultSleepEnergy;
    float m_wakeCounter = kNxSleepInterval;
    std::vector<NxShape*> m_shapes;   // owned; released ones go to the scene until reports end
    std::unique_ptr<btCompoundShape> m_compound;
    std::unique_ptr<btRigidBody> m_body;
};

template <class... Args>
void NxShape::record(const char* call, const Args&... args) const
{
    m_actor.record(call, m_serial, args...);
}
