/*
 * Implements the wheel shape and one wheel step for an actor. NxStepWheels casts each wheel's ray,
 * stores the hit with setContact and gathers the suspension contacts of touching wheels for
 * NxSolveSuspension. It then calls applyForces with each wheel's load, which pushes the chassis
 * and the touched actor and advances the axle speed. The tyre curve and the drive setters feed
 * this step, while injected contacts only change what getContact reports. Collision uses a Bullet
 * sphere of the wheel radius, resized together with m_radius.
 */
#include "host/physx/nx_wheel_shape.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"
#include "host/physx/nx_suspension.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool NonNegative(float value)
{
    // NaN and infinities fail isfinite, so only finite values of zero or more pass.
    return std::isfinite(value) && value >= 0.0f;
}

float Sign(float value)
{
    // Zero maps to zero, so a slip of exactly zero gives the tyre force no direction.
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}

// A force of at most `limit` in magnitude, keeping the sign.
float Clamp(float force, float limit)
{
    return std::clamp(force, -limit, limit);
}

// A load of 1000 N scales the curve by exactly 1, and 2000 N by 2.
constexpr float kLoadUnit = 1000.0f;   // newtons of load per unit of tyre force

}  // namespace

bool NxTireFunctionDesc::isValid() const
{
    // asymptoteSlip > extremumSlip keeps the divisor of curve's easing branch positive; any NaN
    // fails these comparisons.
    return NonNegative(extremumSlip) && NonNegative(extremumValue) && asymptoteSlip > extremumSlip &&
           NonNegative(asymptoteValue) && NonNegative(stiffnessFactor);
}

float NxTireFunctionDesc::curve(float slip) const
{
    // Negative slip gives zero; applyForces passes absolute slips.
    if (slip <= 0.0f) {
        return 0.0f;
    }
    if (slip < extremumSlip) {
        // A parabola through (0,0) that peaks at extremumSlip: with the defaults (1, 0.02), slip
        // 0.5 gives t = 0.5 and 0.02 x 0.5 x 1.5 = 0.015. An extremumSlip of 0 never reaches this
        // branch, because slip is already above zero.
        const float t = slip / extremumSlip;
        return extremumValue * t * (2.0f - t);
    }
    if (slip < asymptoteSlip) {
        // A smoothstep from the extremum to the asymptote: with the defaults, slip 1.5 gives u =
        // 0.5, weight 0.5, and 0.02 - 0.01 x 0.5 = 0.015. A slip equal to extremumSlip lands here
        // with u = 0 and returns exactly extremumValue.
        const float u = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
    }
    return asymptoteValue;
}

bool NxWheelShapeDesc::isValid() const
{
    // Motor torque and steer angle only need to be finite and may be negative; brake torque may
    // not be negative.
    return NxShapeDesc::isValid() && std::isfinite(radius) && radius > 0.0f && NonNegative(suspensionTravel) &&
           NonNegative(suspension.spring) && NonNegative(suspension.damper) && longitudinalTireForceFunction.isValid() &&
           lateralTireForceFunction.isValid() && std::isfinite(inverseWheelMass) && inverseWheelMass > 0.0f &&
           std::isfinite(motorTorque) && NonNegative(brakeTorque) && std::isfinite(steerAngle);
}

NxWheelShape::NxWheelShape(NxActor& actor, const NxWheelShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<btSphereShape>(desc.radius)),
      m_radius(desc.radius),
      m_travel(desc.suspensionTravel),
      m_suspension(desc.suspension),
      m_longitudinal(desc.longitudinalTireForceFunction),
      m_lateral(desc.lateralTireForceFunction),
      m_inverseWheelMass(desc.inverseWheelMass),
      m_wheelFlags(desc.wheelFlags),
      m_motorTorque(desc.motorTorque),
      m_brakeTorque(desc.brakeTorque),
      m_steerAngle(desc.steerAngle)
{
    // Starts as if in the air, at the full ray length, until the first step finds ground.
    m_contact.contactPosition = m_radius + m_travel;
    actor.getScene().wheelCreated(*this);
}

void NxWheelShape::saveToDesc(NxWheelShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.radius = m_radius;
    desc.suspensionTravel = m_travel;
    desc.suspension = m_suspension;
    desc.longitudinalTireForceFunction = m_longitudinal;
    desc.lateralTireForceFunction = m_lateral;
    desc.inverseWheelMass = m_inverseWheelMass;
    desc.wheelFlags = m_wheelFlags;
    desc.motorTorque = m_motorTorque;
    desc.brakeTorque = m_brakeTorque;
    desc.steerAngle = m_steerAngle;
}

void NxWheelShape::setRadius(float radius)
{
    // Every call is recorded, even a rejected one; a non-finite or non-positive radius leaves the
    // wheel unchanged.
    record("setWheelRadius", radius);
    if (std::isfinite(radius) && radius > 0.0f) {
        m_radius = radius;
        // Keeps the Bullet sphere the same size as m_radius, which ray and the axle inertia also
        // use.
        static_cast<btSphereShape&>(collisionShape()).setUnscaledRadius(radius);
        collisionShapeChanged();
    }
}

float NxWheelShape::volume() const
{
    // The volume of a sphere with the wheel radius: 0.35 gives about 0.18.
    return 4.0f / 3.0f * std::numbers::pi_v<float> * m_radius * m_radius * m_radius;
}

NxShape* NxWheelShape::getContact(NxWheelContactData& dest) const
{
    // An injected contact takes precedence over the measured one until clearInjectedContact.
    if (m_injected) {
        dest = m_injectedContact;
        return m_injectedShape;
    }
    dest = m_contact;
    return m_contactShape;
}

void NxWheelShape::injectContact(const NxWheelContactData& data, NxShape* other)
{
    m_injected = true;
    m_injectedContact = data;
    m_injectedShape = other;
}

NxWheelShape::Ray NxWheelShape::ray() const
{
    const NxMat34 pose = getGlobalPose();
    // The ray runs from the shape's position along its local -Y turned into world space, over
    // radius + travel: 0.35 + 0.3 = 0.65.
    return {pose.t, -(pose.M * NxVec3(0.0f, 1.0f, 0.0f)), m_radius + m_travel};
}

void NxWheelShape::setContact(NxShape* other, const NxWheelContactData& data)
{
    m_contactShape = other;
    m_contact = data;
    // In the air the contact position is the full ray length, not the zero of an empty contact.
    if (!other) {
        m_contact.contactPosition = m_radius + m_travel;
    }
}

void NxWheelShape::forget(const NxShape& shape)
{
    if (m_contactShape == &shape) {
        setContact(nullptr, {});
    }
    // Only the injected shape pointer is dropped. m_injected stays set, so getContact then reports
    // the injected data with a null shape.
    if (m_injectedShape == &shape) {
        m_injectedShape = nullptr;
    }
}

void NxWheelShape::setDriveValue(const char* call, float& value, float wanted)
{
    record(call, wanted);
    // An unchanged or non-finite value neither stores nor wakes the actor, so resending the same
    // torque every frame does not wake it through this call.
    if (std::isfinite(wanted) && wanted != value) {
        value = wanted;
        getActor().wakeUp();
    }
}

float NxWheelShape::wheelInertia() const
{
    // The inertia of a solid disc of mass 1 / inverseWheelMass: radius 0.35 with inverse 1 gives
    // 0.5 x 0.1225 = 0.06125.
    return 0.5f * m_radius * m_radius / m_inverseWheelMass;
}

NxSuspensionContact NxWheelShape::suspensionContact() const
{
    NxSuspensionContact contact;
    contact.point = m_contact.contactPoint;
    contact.normal = m_contact.contactNormal;
    // Precondition: the wheel touches something, which NxStepWheels checks with touches() before
    // calling.
    const NxActor& other = m_contactShape->getActor();
    // A ground that is not simulated keeps the default velocity for the other side.
    if (other.isSimulated()) {
        contact.otherVelocity = other.getPointVelocity(contact.point);
    }
    // A hit at 0.55 on a ray of 0.35 + 0.3 gives a compression of 0.1.
    contact.compression = m_radius + m_travel - m_contact.contactPosition;
    contact.spring = m_suspension.spring;
    contact.damper = m_suspension.damper;
    return contact;
}

void NxWheelShape::applyForces(float dt, NxU32 sharing, float load)
{
    const float inertia = wheelInertia();
    float longitudinalForce = 0.0f;
    if (m_contactShape && dt > 0.0f) {
        NxActor& actor = getActor();
        NxActor& other = m_contactShape->getActor();
        const NxVec3 point = m_contact.contactPoint;
        const NxVec3 normal = m_contact.contactNormal;
        NxVec3 velocity = actor.getPointVelocity(point);
        if (other.isSimulated()) {
            velocity = velocity - other.getPointVelocity(point);
        }
        // With steer 0 the heading is the shape's local +Z. Removing its normal component keeps it
        // in the ground plane, and a heading along the normal leaves forward at zero instead of
        // dividing by a tiny length.
        const NxVec3 heading = getGlobalPose().M * NxVec3(std::sin(m_steerAngle), 0.0f, std::cos(m_steerAngle));
        NxVec3 forward = heading - normal * normal.dot(heading);
        const float length = forward.magnitude();
        forward = length > 1e-6f ? forward * (1.0f / length) : NxVec3();
        // On flat ground with normal +Y and forward +Z, lateral is +Y x +Z = +X, so sliding along
        // +X gives a positive lateral slip.
        const NxVec3 lateral = normal.cross(forward);

        const float lateralSlip = velocity.dot(lateral);
        // Positive when the tread turns faster than the ground passes: an axle at 10 rad/s x 0.35
        // = 3.5 m/s against 3 m/s forward gives 0.5.
        const float longitudinalSlip = m_axleSpeed * m_radius - velocity.dot(forward);
        // The mass the body shows to a push at the contact, turning included, shared by the
        // wheels in contact.
        const float lateralMass = NxEffectiveMass(actor, point, lateral) / float(sharing);
        const float forwardMass = NxEffectiveMass(actor, point, forward) / float(sharing);
        // The lateral force opposes its slip. Its cap, |slip| x mass / dt, is the force that would
        // stop the sideways slip within one step for this wheel's share of the body.
        const float lateralForce = Clamp(-Sign(lateralSlip) * m_lateral.curve(std::fabs(lateralSlip)) * m_lateral.stiffnessFactor * load / kLoadUnit,
                                         std::fabs(lateralSlip) * lateralMass / dt);
        // The cap also counts the wheel. A force F changes the body's speed by F dt / mass and the
        // rim speed by F dt r² / inertia, and at the cap these two changes together equal the
        // slip.
        longitudinalForce = Clamp(Sign(longitudinalSlip) * m_longitudinal.curve(std::fabs(longitudinalSlip)) *
                                      m_longitudinal.stiffnessFactor * load / kLoadUnit,
                                  std::fabs(longitudinalSlip) / (dt * (1.0f / forwardMass + m_radius * m_radius / inertia)));

        const NxVec3 force = normal * load + forward * longitudinalForce + lateral * lateralForce;
        actor.addForceAtPos(force, point, NX_FORCE, false);
        if (other.isSimulated()) {
            // An equal and opposite reaction acts on the touched actor, but only when that actor
            // is simulated.
            other.addForceAtPos(-force, point, NX_FORCE, true);
        }
        // These fields keep this step's values for getContact; the impulses are force x dt.
        m_contact.contactForce = load;
        m_contact.longitudinalDirection = forward;
        m_contact.lateralDirection = lateral;
        m_contact.longitudinalSlip = longitudinalSlip;
        m_contact.lateralSlip = lateralSlip;
        m_contact.longitudinalImpulse = longitudinalForce * dt;
        m_contact.lateralImpulse = lateralForce * dt;
    }

    // Motor torque works against the tyre's reaction torque, longitudinalForce x radius. In the
    // air that reaction is zero, so the motor spins the wheel freely.
    m_axleSpeed += dt * (m_motorTorque - longitudinalForce * m_radius) / inertia;
    const float braking = dt * std::max(0.0f, m_brakeTorque) / inertia;
    // Braking removes up to dt x brakeTorque / inertia of speed but never reverses the spin: speed
    // 2 with braking 3 stops at 0, and speed 5 ends at 2.
    m_axleSpeed = std::fabs(m_axleSpeed) <= braking ? 0.0f : m_axleSpeed - Sign(m_axleSpeed) * braking;
}

void NxStepWheels(NxActor& actor, float dt)
{
    NxSceneWorld& world = actor.getScene().world();
    NxU32 touching = 0;
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        NxWheelShape* wheel = actor.getShapes()[i]->isWheel();
        if (!wheel) {
            continue;
        }
        const NxWheelShape::Ray ray = wheel->ray();
        NxRayHit hit;
        // Each wheel's contact is refreshed every step, on a hit or a miss, so a contact from an
        // earlier step never survives.
        if (world.castWheelRay(*wheel, ray.origin, ray.direction, ray.length, hit)) {
            NxWheelContactData data;
            data.contactPoint = hit.point;
            data.contactNormal = hit.normal;
            data.contactPosition = hit.distance;
            data.otherShapeMaterialIndex = actor.getScene().materialAt(*hit.shape, hit.triangle);
            wheel->setContact(hit.shape, data);
            ++touching;
        } else {
            wheel->setContact(nullptr, {});
        }
    }
    std::vector<NxSuspensionContact> contacts;
    contacts.reserve(touching);
    // Contacts are gathered in shape order for touching wheels only. The apply loop walks the same
    // order and takes loads[contact++] only for touching wheels, so each load goes back to its own
    // wheel.
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        NxWheelShape* wheel = actor.getShapes()[i]->isWheel();
        if (wheel && wheel->touches()) {
            contacts.push_back(wheel->suspensionContact());
        }
    }
    const std::vector<float> loads = NxSolveSuspension(actor, contacts, dt);
    size_t contact = 0;
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        if (NxWheelShape* wheel = actor.getShapes()[i]->isWheel()) {
            // The sharing count passed here is at least 1. With no wheel touching, every wheel
            // gets load 0 and only its axle advances.
            wheel->applyForces(dt, std::max<NxU32>(touching, 1), wheel->touches() ? loads[contact++] : 0.0f);
        }
    }
}
