// The physics core's part of one tick: forces and states into the scene, the step, the car
// synchronisation and the poses read back.
#include "game/physics/core/physx_core.h"

#include "game/app/car_global_parameters.h"
#include "game/app/pr_game.h"
#include "game/physics/core/physx_math.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/car_force_message_pool.h"
#include "game/states/race_messages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Takes the whole pending list, so that messages posted meanwhile wait for the next tick, and
// hands its messages over in drain order.
template <class T, class Handle>
void DrainPending(PendingList<T>& list, Handle handle)
{
    PendingList<T> taken;
    taken.swap(list);
    MessageQueue<T> queue(taken);
    while (std::shared_ptr<T> message = queue.Pop())
        if (!handle(*message))
            break;
}

template <size_t N>
bool AllFinite(const float (&values)[N])
{
    return std::all_of(values, values + N, [](float v) { return std::isfinite(v); });
}

NxVec3 Vec(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

mat4x4 Rotation(float x, float y) { return MatrixFromPose({RotationFromAngles(x, y, 0.0f), {}}); }

}  // namespace

// Runs the pre-step work in a fixed order (car forces, network accelerations, network states,
// hot-spot moves), then starts the scene step. The m_gameTime set here is the clock
// UpdateExplosion measures blasts against. Always returns true.
bool PhysXCore::ApplyCarForces(float stepLength, float gameTime)
{
    m_stepLength = stepLength;
    m_gameTime = gameTime;
    ApplyQueuedCarForces();
    ApplyNetworkAccelerations();
    ApplyNetworkStates();
    MoveHotSpots();
    if (m_scene) {
        // The stepLength passed in is only stored; the scene steps by the fixed kStepLength.
        m_scene->simulate(kStepLength);
        m_scene->flushStream();
    }
    return true;
}

// Applies each queued car force once and returns every message to its pool, whether or not its car
// is found.
void PhysXCore::ApplyQueuedCarForces()
{
    PendingList<CarForceMessage> taken;
    taken.swap(GetCarForceMessageQueue());
    for (const std::shared_ptr<CarForceMessage>& message : taken) {
        if (NxActor* actor = FindActor(message->carId)) {
            // localFrame 1 gives a force in the car's own frame and any other value a world-space
            // force; both act at a point given in the car's frame.
            if (message->localFrame == 1)
                actor->addLocalForceAtLocalPos(ToNx(message->force), ToNx(message->point), NX_FORCE, true);
            else
                actor->addForceAtLocalPos(ToNx(message->force), ToNx(message->point), NX_FORCE, true);
        }
        GetCarForceMessagePool().Release(message.get());
    }
}

void PhysXCore::ApplyNetworkAccelerations()
{
    // Turns a received acceleration into a force and a torque: force = linear acceleration × mass,
    // torque = global inertia tensor × angular acceleration.
    DrainPending(GetNetworkPhysicsAccelerationMessageQueue(), [this](const NetworkPhysicsAccelerationMessage& message) {
        NxActor* actor = FindActor(message.carId);
        // Unknown cars and non-finite values are skipped, and draining goes on.
        if (!actor || !AllFinite(message.linearAcceleration) || !AllFinite(message.angularAcceleration))
            return true;
        actor->addForce(Vec(message.linearAcceleration) * actor->getMass(), NX_FORCE, true);
        actor->addTorque(actor->getGlobalInertiaTensor() * Vec(message.angularAcceleration), NX_FORCE, true);
        // Returning false stops after the first applied message, so at most one acceleration is
        // applied per tick.
        return false;
    });
}

// Sets a car's pose and velocities from each valid network state. Every message is handled, so a
// later state for the same car overwrites an earlier one.
void PhysXCore::ApplyNetworkStates()
{
    DrainPending(GetNetworkPhysicsMessageQueue(), [this](const NetworkPhysicsMessage& message) {
        NxActor* actor = FindActor(message.carId);
        if (actor && AllFinite(message.position) && AllFinite(message.rotation) && AllFinite(message.linearVelocity) &&
            AllFinite(message.angularVelocity)) {
            NxMat34 pose;
            pose.M.setRowMajor(message.rotation);
            pose.t = Vec(message.position);
            actor->setGlobalPose(pose);
            actor->setLinearVelocity(Vec(message.linearVelocity));
            actor->setAngularVelocity(Vec(message.angularVelocity));
        }
        return true;
    });
}

// Moves each hot-spot actor directly to its received position.
void PhysXCore::MoveHotSpots()
{
    DrainPending(GetHotSpotPositionMessageQueue(), [this](const HotSpotPositionMessage& message) {
        if (NxActor* actor = FindActor(message.actorId))
            actor->setGlobalPosition(Vec(message.position));
        return true;
    });
}

// Copies the car's motion into the vehicle data in the car's own frame, sets tyre stiffness from
// speed and sliding, and drives up to four wheel shapes from the vehicle's inputs. Wheel contact
// and surface come from the records that UpdateWheelPose refreshes.
void PhysXCore::UpdateCarPhysics(PhysXNameId carActor, VehicleComponentData& vehicle)
{
    NxActor* actor = FindActor(carActor);
    if (!actor)
        return;
    actor->setAngularDamping(cZNTCarGlobalParameters::Get().AngularDampingMultiplier * 0.5f);
    if (actor->getNbShapes() == 0)
        return;

    const NxMat33 rotation = actor->getGlobalPose().M;
    const NxMat33 inverse = InvertMatrix3x3(rotation);
    const float dt = cPRGame::GetTickTime();

    // The inverse rotation turns world velocities into the car frame, in which forward is +z and
    // up is +y.
    const NxVec3 w = inverse * actor->getAngularVelocity();
    // The 0.0001 keeps a zero tick time from dividing by zero; the linear acceleration below is
    // the change per tick and is not divided by the tick time.
    vehicle.angularAcceleration = FromNx((w - ToNx(vehicle.angularVelocity)) * (1.0f / (dt + 0.0001f)));
    vehicle.angularVelocity = FromNx(w);
    const NxVec3 v = inverse * actor->getLinearVelocity();
    vehicle.linearAcceleration = FromNx(v - ToNx(vehicle.linearVelocity));
    vehicle.linearVelocity = FromNx(v);
    vehicle.movingBackwards = v.z < -0.05f;

    // Tyre terms: stiff when slow, soft when fast, none while the car slides sideways.
    const float speed = v.magnitude();
    // Reversing keeps full stiffness. Going forwards it falls by 2000 per unit of speed: 10000 at
    // rest, 4000 at speed 3, and 0 from speed 5.
    float stiffness = v.z < 0.0f ? 10000.0f : std::max(0.0f, 10000.0f - 2000.0f * speed);
    float baseStiffness = 1000.0f;
    float grip = 1.0f;
    // Above speed 4 the ground-plane angle between velocity and forward is checked; velocity (3,
    // 0, 3) gives dz 0.707 and a heading of 0.79, which lies inside (0.1, 3.1), so tyre terms and
    // grip all drop to 0.
    if (speed > 4.0f) {
        const float planar = std::sqrt(v.x * v.x + v.z * v.z);
        const float dz = planar > 0.000001f ? v.z / planar : 0.0f;
        const float heading = std::acos(std::clamp(dz, -1.0f, 1.0f));
        if (heading > 0.1f && heading < 3.1f)
            stiffness = baseStiffness = grip = 0.0f;
    }

    // i counts the wheels used, so at most four wheels, in shape order, fill the vehicle's arrays.
    int i = 0;
    for (NxU32 s = 0; s < actor->getNbShapes() && i < 4; ++s) {
        NxWheelShape* wheel = actor->getShapes()[s]->isWheel();
        if (!wheel || !wheel->userData)
            continue;
        PhysXWheelRecord& record = *static_cast<PhysXWheelRecord*>(wheel->userData);

        NxTireFunctionDesc lateral = wheel->getLateralTireForceFunction();
        lateral.stiffnessFactor = stiffness + baseStiffness;
        wheel->setLateralTireForceFunction(lateral);
        NxTireFunctionDesc longitudinal = wheel->getLongitudinalTireForceFunction();
        longitudinal.stiffnessFactor = stiffness + baseStiffness;
        wheel->setLongitudinalTireForceFunction(longitudinal);

        NxWheelContactData contact;
        const float compression =
            wheel->getContact(contact) ? wheel->getSuspensionTravel() - (contact.contactPosition - wheel->getRadius()) : 0.0f;
        // Contact compression eases toward the new value at 1.2 per second of tick time instead of
        // jumping to it.
        vehicle.wheelContact[i] += (compression - vehicle.wheelContact[i]) * dt * 1.2f;
        vehicle.forwardAxis = FromNx(rotation * NxVec3(0.0f, 0.0f, 1.0f));
        vehicle.upAxis = FromNx(rotation * NxVec3(0.0f, 1.0f, 0.0f));

        uint16_t surface = kNoPhysXMaterialIndex;
        // Only material indices up to 31 are used; otherwise, or without contact, the surface is
        // kNoPhysXMaterialIndex. A vehicle override beats both.
        if (record.inContact && record.hasContactData && record.contact.otherShapeMaterialIndex <= 31)
            surface = record.contact.otherShapeMaterialIndex;
        if (vehicle.surfaceOverride != kNoPhysXMaterialIndex)
            surface = vehicle.surfaceOverride;
        record.surface = surface;
        vehicle.wheelSurface[i] = MaterialNameFromIndex(surface);
        record.surfaceChanged = surface != record.previousSurface;
        // A message is posted only on a change, naming the old and the new material.
        if (record.surfaceChanged)
            PostMessage(GetWheelMaterialChangeMessageQueue(),
                        std::make_shared<WheelMaterialChangeMessage>(carActor, record.wheelId,
                                                                     MaterialNameFromIndex(record.previousSurface),
                                                                     MaterialNameFromIndex(surface)));
        record.previousSurface = surface;

        // The steering factor falls from 2 at rest toward 1 at speed; at speed 10 it is 1 + e^-2,
        // about 1.14.
        if (record.driveFlags & PhysXWheelRecord::kSteered)
            wheel->setSteerAngle((std::exp(-0.2f * speed) + 1.0f) * vehicle.wheelSteerInput * m_carTuning.steering);
        if (record.driveFlags & PhysXWheelRecord::kDriven)
            wheel->setMotorTorque(v.z > -5.0f && v.z < 5.0f ? vehicle.wheelMotorInput * m_carTuning.motor * grip * m_carTuning.brake
                                                            : 0.0f);
        if (record.driveFlags & PhysXWheelRecord::kBraked) {
            float torque = vehicle.wheelBrakeInput * m_carTuning.brake * grip;
            // The negated compare scales the brake down to 1% whenever speed is not below 2, NaN
            // included.
            if (!(speed * speed < 4.0f))
                torque *= 0.01f;
            wheel->setBrakeTorque(torque);
        }
        ++i;
    }
}

// Writes the actor's pose into matrix and returns true only when the pose differs byte for byte
// from what matrix held; an unknown actor returns false.
bool PhysXCore::ReadActorPose(PhysXNameId actor, mat4x4& matrix)
{
    const NxActor* found = FindActor(actor);
    if (!found)
        return false;
    m_poseBuffer = MatrixFromPose(found->getGlobalPose());
    if (std::memcmp(&m_poseBuffer, &matrix, sizeof(mat4x4)) == 0)
        return false;
    matrix = m_poseBuffer;
    return true;
}

// Returns the wheel shape's world pose, lowered by the suspension and, when dt is positive, turned
// by steering and rolling; a non-wheel shape just gets its own pose. Also refreshes the wheel
// record's contact for UpdateCarPhysics and GetWheelContact.
bool PhysXCore::UpdateWheelPose(PhysXNameId actor, float dt, PhysXNameId wheelId, mat4x4& out)
{
    NxShape* shape = FindActorShape(actor, wheelId);
    if (!shape)
        return false;
    out = MatrixFromPose(shape->getGlobalPose());
    NxWheelShape* wheel = shape->isWheel();
    if (!wheel || !wheel->userData)
        return true;
    PhysXWheelRecord& record = *static_cast<PhysXWheelRecord*>(wheel->userData);

    // Slip is computed from the previous call's contact, before getContact refreshes it.
    record.slip = record.contact.lateralSlip * record.contact.lateralSlip +
                  record.contact.longitudinalSlip * record.contact.longitudinalSlip;
    const float radius = wheel->getRadius();
    const float travel = wheel->getSuspensionTravel();
    record.contactShape = wheel->getContact(record.contact);
    record.hasContactData = true;
    record.inContact = record.contactShape != nullptr;
    // Without contact the wheel hangs at full travel: the offset is radius - (radius + travel) =
    // -travel.
    const float contactPosition = record.inContact ? record.contact.contactPosition : radius + travel;

    record.suspensionOffset = kMat4x4Identity;
    record.suspensionOffset.m[1][3] = radius - contactPosition;
    out = Mat4x4Multiply(out, record.suspensionOffset);
    if (dt > 0.0f) {
        // fmod keeps the angle within (-2pi, 2pi) however large the turn; a runaway axle
        // speed restarts it from 0.
        record.rollingAngle = std::fmod(record.rollingAngle + wheel->getAxleSpeed() * dt, kTwoPi);
        if (!std::isfinite(record.rollingAngle))
            record.rollingAngle = 0.0f;
        // The steered transform is kept without the rolling turn so that GetWheelContact can place
        // the contact point; it is refreshed only when dt is positive.
        out = Mat4x4Multiply(out, Rotation(0.0f, wheel->getSteerAngle()));
        record.steeredTransform = out;
        out = Mat4x4Multiply(out, Rotation(record.rollingAngle, 0.0f));
    }
    return true;
}

// Reports the contact point, slip, surface and suspension position of a wheel that UpdateWheelPose
// last found in contact. Otherwise it returns false and leaves the outputs unchanged.
bool PhysXCore::GetWheelContact(PhysXNameId actor, PhysXNameId wheelId, mat4x4& matrix, float& slip,
                                PhysXNameId& surfaceName, bool& surfaceChanged, float& suspensionPosition)
{
    NxShape* shape = FindActorShape(actor, wheelId);
    NxWheelShape* wheel = shape ? shape->isWheel() : nullptr;
    if (!wheel || !wheel->userData)
        return false;
    const PhysXWheelRecord& record = *static_cast<const PhysXWheelRecord*>(wheel->userData);
    if (!record.inContact)
        return false;
    const float radius = wheel->getRadius();
    matrix = record.steeredTransform;
    // Moves the steered wheel transform down by the radius, to the ground below the wheel centre.
    matrix.m[1][3] -= radius;
    slip = record.slip;
    // surfaceName is written only when the caller passes a name other than kNoPhysXName.
    if (surfaceName != kNoPhysXName)
        surfaceName = MaterialNameFromIndex(record.surface);
    surfaceChanged = record.surfaceChanged != 0;
    suspensionPosition = radius - record.contact.contactPosition;
    return true;
}
