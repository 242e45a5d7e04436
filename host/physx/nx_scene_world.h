#pragma once
// The Bullet world under a scene and the queries the stand-in runs on it (stand-in internal).

#include "host/physx/nx_contact_tracker.h"
#include "host/physx/nx_islands.h"
#include "host/physx/nx_parked_bodies.h"
#include "host/physx/nx_trigger_tracker.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <unordered_set>

class NxScene;
class NxShape;
class NxWheelShape;

// Object-level rule of the broad phase: two actors without a body never meet. Finer choices
// are made per child pair, where flags and masks can change at any time.
struct NxBroadphaseFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's solver, which also holds every body to its actor's maximum angular velocity before the
// step moves it, so that one hard contact cannot turn a body further than that in a step.
class NxConstraintSolver : public btSequentialImpulseConstraintSolver {
protected:
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override;
};

// Bullet's world, which brings back the parked islands that awake bodies reach once their bounds
// are updated, before it looks for the step's pairs, joins bodies into islands only where they
// touch (nx_islands.h), and lets bodies sleep by the actors' rule.
class NxDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    NxDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                    btCollisionConfiguration* configuration, NxParkedBodies& parked);
    void performDiscreteCollisionDetection() override;

protected:
    // Bodies fall asleep by their actors' sleep rule instead of Bullet's (nx_actor.h).
    void updateActivationState(btScalar timeStep) override;

private:
    NxParkedBodies& m_parked;
    NxIslandManager m_islands;
};

struct NxRayHit {
    NxShape* shape = nullptr;
    int triangle = -1;
    float distance = 0.0f;
    NxVec3 point;
    NxVec3 normal;
};

// Which shapes a ray may meet.
class NxRayFilter {
public:
    virtual bool accepts(const NxShape& shape) const = 0;

protected:
    ~NxRayFilter() = default;
};

struct NxSceneWorld {
    explicit NxSceneWorld(NxScene& owner);
    ~NxSceneWorld();

    // The nearest shape a ray meets among those the filter accepts.
    bool castRay(const NxVec3& origin, const NxVec3& direction, float length, const NxRayFilter& filter, NxRayHit& hit);
    // The nearest shape a wheel's ray meets (the wheel's own actor, triggers and shapes the
    // filter keeps apart are passed through).
    bool castWheelRay(const NxWheelShape& wheel, const NxVec3& origin, const NxVec3& direction, float length, NxRayHit& hit);
    // Whether two convex shapes overlap where their actors stand now.
    static bool shapesOverlap(const NxShape& a, const NxShape& b);
    // Drops the cached contact state of an object's pairs before the next step's collision
    // detection. The objects changed between two steps are handled in one pass over the pairs, so
    // that building many actors (each shape's filter set in turn) stays linear.
    void dropCachedPairs(btCollisionObject& object);
    // Drops the cached state of the pairs of every object marked since the last call.
    void dropMarkedPairs();
    // Forgets an object that leaves the world.
    void forgetObject(const btCollisionObject& object);
    // New bounds for an actor in the world that the API moved or reshaped; parked islands that a
    // resting one now meets come back, as they rest, to meet it as before.
    void boundsChanged(NxActor& actor);

    NxScene& scene;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    NxConstraintSolver solver;
    NxDynamicsWorld world;
    NxParkedBodies parked;
    NxBroadphaseFilter broadphaseFilter;
    NxContactTracker contacts;
    NxTriggerTracker triggers;
    std::unordered_set<const btCollisionObject*> stalePairObjects;    // marked by dropCachedPairs
};

// The actor a Bullet object carries.
NxActor* NxActorOf(const btCollisionObject* object);
// Bullet's world transform of a shape.
btTransform NxShapeWorldTransform(const NxShape& shape);
