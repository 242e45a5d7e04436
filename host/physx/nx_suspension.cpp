/*
 * Solves wheel loads as soft constraints on one body. It first predicts the body's velocities at
 * the end of the step from its accumulated force, torque and gravity. It then builds one row per
 * contact holding its inverse mass, softness and spring bias, and runs fixed projected
 * Gauss-Seidel sweeps that update the shared velocities after each row. The accumulated impulses
 * divided by dt are the loads.
 */
#include "host/physx/nx_suspension.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_bullet.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace {

constexpr int kSweeps = 8;

struct Row {
    btVector3 arm;            // contact point from the centre of mass
    btVector3 normal;
    btVector3 angular;        // arm × normal
    btVector3 otherVelocity;
    float inverseMass = 0.0f; // of the body along the normal at the point
    float softness = 0.0f;
    float bias = 0.0f;
    float impulse = 0.0f;
};

}  // namespace

std::vector<float> NxSolveSuspension(const NxActor& actor, const std::vector<NxSuspensionContact>& contacts, float dt)
{
    std::vector<float> loads(contacts.size(), 0.0f);
    // The negated test also catches a NaN dt, returning all zeros.
    if (!(dt > 0.0f) || contacts.empty()) {
        return loads;
    }
    const btRigidBody& body = actor.body();
    const btMatrix3x3& inverseInertia = body.getInvInertiaTensorWorld();
    const float inverseMass = body.getInvMass();
    // The velocities at the end of the step without the suspension.
    btVector3 linear = body.getLinearVelocity() + (body.getTotalForce() * inverseMass + body.getGravity()) * dt;
    btVector3 angular = body.getAngularVelocity() + inverseInertia * body.getTotalTorque() * dt;

    std::vector<Row> rows(contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
        const NxSuspensionContact& contact = contacts[i];
        Row& row = rows[i];
        const float stiffness = contact.spring * dt + contact.damper;
        // A contact with no spring or damper keeps softness 0, is skipped in every sweep and
        // reports a load of 0.
        if (!(stiffness > 0.0f)) {
            continue;
        }
        row.arm = ToBt(contact.point) - body.getCenterOfMassPosition();
        row.normal = ToBt(contact.normal);
        row.angular = row.arm.cross(row.normal);
        row.otherVelocity = ToBt(contact.otherVelocity);
        // For a contact straight below the centre of mass, arm is parallel to normal, angular is
        // zero and this is just 1/m.
        row.inverseMass = inverseMass + row.angular.dot(inverseInertia * row.angular);
        // Force at the end of the step: spring·(compression - u·dt) - damper·u, u the speed
        // apart along the normal.
        row.softness = 1.0f / (dt * stiffness);
        // Example: spring 1000, damper 100, dt 0.01 gives stiffness 110 and softness about 0.909;
        // a compression of 0.1 gives bias about -0.909.
        row.bias = -contact.spring * contact.compression / stiffness;
    }
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        for (Row& row : rows) {
            if (!(row.softness > 0.0f)) {
                continue;
            }
            // Uses velocities already changed by earlier rows in this sweep, so the wheels share
            // the body.
            const float apart = row.normal.dot(linear + angular.cross(row.arm) - row.otherVelocity);
            // The accumulated impulse, not each sweep's change, is clamped at zero. A wheel
            // therefore only pushes, and a push from an earlier sweep can be withdrawn later.
            const float wanted = std::max(0.0f, row.impulse - (apart + row.softness * row.impulse + row.bias) /
                                                                  (row.inverseMass + row.softness));
            const float change = wanted - row.impulse;
            row.impulse = wanted;
            linear += row.normal * (change * inverseMass);
            angular += inverseInertia * row.angular * change;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Impulse over the step divided by dt gives the force in newtons.
        loads[i] = rows[i].impulse / dt;
    }
    return loads;
}

float NxEffectiveMass(const NxActor& actor, const NxVec3& point, const NxVec3& direction)
{
    const btRigidBody& body = actor.body();
    const btVector3 angular = (ToBt(point) - body.getCenterOfMassPosition()).cross(ToBt(direction));
    const float inverse = body.getInvMass() + angular.dot(body.getInvInertiaTensorWorld() * angular);
    // A zero or NaN inverse gives 0 instead of dividing by it.
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}
