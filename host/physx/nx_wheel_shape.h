#pragma once
// Physics platform stand-in: wheel shapes, the stand-in's own wheel and tyre model.
//
// A wheel hangs from its shape pose (the wheel centre at full compression). Before every step
// a ray runs from there along the shape's local -Y axis over radius + suspension travel; it
// meets the nearest colliding shape of another actor. At a hit at distance c:
//   compression x = radius + travel - c; suspension force = spring x + damper x (closing
//   speed along the ground normal), never negative, pushing the actor at the contact point
//   along the normal. The force is the tyre's load N.
//   Slip velocities at the contact (m/s), along the ground plane turned by the steer angle:
//   lateral = sideways speed of the contact point relative to the ground; longitudinal =
//   axle speed x radius - forward speed.
//   Tyre force per axis = curve(|slip|) x stiffnessFactor x N / 1000 N, against the lateral
//   slip and along the longitudinal one; the curve rises as a parabola from 0 to
//   (extremumSlip, extremumValue), eases to (asymptoteSlip, asymptoteValue) and stays there.
//   A force never exceeds what would undo its slip within the step.
// The axle turns under motor torque and the longitudinal tyre force, with the inertia of a
// solid disc of mass 1 / inverseWheelMass; brake torque slows it down to a stop, never past it.
// In the air the ray meets nothing: no forces, `getContact` returns null and the contact
// position is radius + travel. The wheel itself never collides and carries almost no mass.

#include "host/physx/nx_actor.h"
#include "host/physx/nx_suspension.h"

struct NxTireFunctionDesc {
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    bool isValid() const;
    // The curve at a slip of zero or more, before the stiffness factor.
    float curve(float slip) const;
};

struct NxSpringDesc {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

enum NxWheelShapeFlags : NxU32 {
    NX_WF_WHEEL_AXIS_CONTACT_NORMAL = 1u << 0,
    NX_WF_INPUT_LAT_SLIPVELOCITY = 1u << 1,
    NX_WF_INPUT_LNG_SLIPVELOCITY = 1u << 2,
};

struct NxWheelShapeDesc : NxShapeDesc {
    NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) {}
    bool isValid() const override;

    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudinalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    NxU32 wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
};

struct NxWheelContactData {
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudinalDirection;
    NxVec3 lateralDirection;
    float contactForce = 0.0f;        // suspension force, newtons
    float longitudinalSlip = 0.0f;    // m/s
    float lateralSlip = 0.0f;         // m/s
    float longitudinalImpulse = 0.0f;
    float lateralImpulse = 0.0f;
    NxMaterialIndex otherShapeMaterialIndex = 0;
    float contactPosition = 0.0f;     // distance from the shape pose along the ray
};

class NxWheelShape : public NxShape {
public:
    NxWheelShape(NxActor& actor, const NxWheelShapeDesc& desc);
    void saveToDesc(NxWheelShapeDesc& desc) const;

    void setRadius(float radius);
    float getRadius() const { return m_radius; }
    void setSuspensionTravel(float travel) { m_travel = travel; }
    float getSuspensionTravel() const { return m_travel; }
    void setSuspension(const NxSpringDesc& spring) { m_suspension = spring; }
    NxSpringDesc getSuspension() const { return m_suspension; }
    void setLongitudinalTireForceFunction(const NxTireFunctionDesc& f)
    {
        record("setLongitudinalTireForceFunction", f);
        m_longitudinal = f;
    }
    NxTireFunctionDesc getLongitudinalTireForceFunction() const { return m_longitudinal; }
    void setLateralTireForceFunction(const NxTireFunctionDesc& f)
    {
        record("setLateralTireForceFunction", f);
        m_lateral = f;
    }
    NxTireFunctionDesc getLateralTireForceFunction() const { return m_lateral; }
    void setInverseWheelMass(float inverse) { m_inverseWheelMass = inverse; }
    float getInverseWheelMass() const { return m_inverseWheelMass; }
    void setWheelFlags(NxU32 flags) { m_wheelFlags = flags; }
    NxU32 getWheelFlags() const { return m_wheelFlags; }
    // Torques and steering wake the actor when they change.
    void setMotorTorque(float torque) { setDriveValue("setMotorTorque", m_motorTorque, torque); }
    float getMotorTorque() const { return m_motorTorque; }
    void setBrakeTorque(float torque) { setDriveValue("setBrakeTorque", m_brakeTorque, torque); }
    float getBrakeTorque() const { return m_brakeTorque; }
    void setSteerAngle(float angle) { setDriveValue("setSteerAngle", m_steerAngle, angle); }
    float getSteerAngle() const { return m_steerAngle; }
    void setAxleSpeed(float speed) { m_axleSpeed = speed; }
    float getAxleSpeed() const { return m_axleSpeed; }

    // The contact of the last step (or the injected one); null in the air.
    NxShape* getContact(NxWheelContactData& dest) const;
    // Test hook: `getContact` reports this contact until cleared; the model's forces are not
    // affected.
    void injectContact(const NxWheelContactData& data, NxShape* other);
    void clearInjectedContact() { m_injected = false; }

    float volume() const override;

    // Used by the stand-in itself: the ray of one step and the wheel's reaction to it.
    struct Ray {
        NxVec3 origin;
        NxVec3 direction;
        float length;
    };
    Ray ray() const;
    void setContact(NxShape* other, const NxWheelContactData& data);
    bool touches() const { return m_contactShape != nullptr; }
    // The suspension's spring and damper at the contact of this step (the wheel touches).
    NxSuspensionContact suspensionContact() const;
    // Forces on the actor (and the touched actor) and the axle over one step: the suspension's
    // `load` along the contact normal and the tyre forces it allows, each at most what cancels
    // its slip within the step for the wheel's share of the body (`sharing` wheels in contact).
    void applyForces(float dt, NxU32 sharing, float load);
    // A shape that is going away is no longer touched.
    void forget(const NxShape& shape);

private:
    float wheelInertia() const;
    void setDriveValue(const char* call, float& value, float wanted);

    float m_radius;
    float m_travel;
    NxSpringDesc m_suspension;
    NxTireFunctionDesc m_longitudinal;
    NxTireFunctionDesc m_lateral;
    float m_inverseWheelMass;
    NxU32 m_wheelFlags;
    float m_motorTorque;
    float m_brakeTorque;
    float m_steerAngle;
    float m_axleSpeed = 0.0f;
    NxShape* m_contactShape = nullptr;
    NxWheelContactData m_contact;
    bool m_injected = false;
    NxShape* m_injectedShape = nullptr;
    NxWheelContactData m_injectedContact;
};

// One step of every wheel of an actor: rays first, then forces shared by the wheels in contact.
void NxStepWheels(NxActor& actor, float dt);
