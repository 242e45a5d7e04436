/*
 * Builds and extends the Bullet world under an NxScene. The constructor installs process-wide
 * Bullet hooks: compound child pairs follow the scene's collision rule, and new contact points
 * take combined materials and are pushed to the body's side of mesh triangles. NxDynamicsWorld
 * swaps in its own island manager and wakes parked bodies that awake bodies touch, between the
 * bounds update and the pair search. It also drives sleep from each actor's countdown. castRay
 * gathers candidates from the broad phase and from parked bodies, then tests each accepted child
 * shape alone and keeps the nearest. Cached pairs of changed objects are marked by dropCachedPairs
 * and cleaned in one pass by dropMarkedPairs.
 */
#include "host/physx/nx_scene_world.h"

#include "host/physx/nx_bullet.h"
#include "host/physx/nx_compound_pair_algorithm.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_wheel_shape.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace {

// Child pairs of two compounds: the scene's collision rule. Shapes of other Bullet worlds
// (without a stand-in shape) are left alone.
bool ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b)
{
    // A pair where either child has no NxShape is allowed, which leaves Bullet's usual compound
    // handling in place.
    const NxShape* shapeA = NxActor::shapeOf(*a);
    const NxShape* shapeB = NxActor::shapeOf(*b);
    if (!shapeA || !shapeB) {
        return true;
    }
    // The scene's rule is looked up through shapeA's actor.
    return shapeA->getActor().getScene().shapesCollide(*shapeA, *shapeB);
}

// The stand-in shape behind a wrapper, and the triangle when the contact is on a mesh.
const NxShape* WrappedShape(const btCollisionObjectWrapper* wrapper, int& triangle)
{
    // Walks from the contact's wrapper up through its parents. Each wrapper without an NxShape
    // records its m_index, so a triangle wrapper under a mesh leaves that triangle's index. When
    // the first wrapper already carries the shape, triangle stays −1.
    triangle = -1;
    for (; wrapper; wrapper = wrapper->m_parent) {
        if (const NxShape* shape = NxActor::shapeOf(*wrapper->getCollisionShape())) {
            return shape;
        }
        triangle = wrapper->m_index;
    }
    return nullptr;
}

// A convex shape that has gone deep into a mesh triangle (its core past the triangle's plane)
// would be pushed out through the far side, as a car's capsule sinks through the ground after a
// hard hit. A triangle has no inside, so its contacts push a shape towards the side of the
// triangle where its body's centre of mass lies: a point that pushes the other way is replaced
// by the shape's deepest point along the triangle's normal.
void PushTowardsBodySide(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, const btCollisionObjectWrapper* wrapper1)
{
    // Acts only when exactly one side is a triangle and the other is convex. When neither side is
    // a triangle, triangleSide falls on wrapper1 and the check below returns.
    const bool triangleIsA = wrapper0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* triangleSide = triangleIsA ? wrapper0 : wrapper1;
    const btCollisionObjectWrapper* shapeSide = triangleIsA ? wrapper1 : wrapper0;
    if (triangleSide->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE || !shapeSide->getCollisionShape()->isConvex()) {
        return;
    }
    const auto& triangle = *static_cast<const btTriangleShape*>(triangleSide->getCollisionShape());
    const btTransform& triangleTransform = triangleSide->getWorldTransform();
    btVector3 normal;
    triangle.calcNormal(normal);
    // The triangle's normal is brought into world space, and vertex 0 anchors its plane. bodySide
    // is the signed distance of the body's origin from that plane.
    normal = triangleTransform.getBasis() * normal;
    const btVector3 corner = triangleTransform * triangle.m_vertices1[0];
    const btScalar bodySide = (shapeSide->getCollisionObject()->getWorldTransform().getOrigin() - corner).dot(normal);
    // A body origin lying exactly on the plane gives no side to push towards, so the point is
    // kept.
    if (bodySide == btScalar(0)) {
        return;
    }
    const btVector3 outwards = bodySide > 0 ? normal : -normal;   // from the triangle towards the body
    // Bullet's normal on B points towards A, so it is −outwards when the triangle is A.
    const btVector3 normalOnB = triangleIsA ? -outwards : outwards;
    // A point that already pushes towards the body's side is left untouched.
    if (point.m_normalWorldOnB.dot(normalOnB) >= 0) {
        return;
    }
    const auto& convex = *static_cast<const btConvexShape*>(shapeSide->getCollisionShape());
    const btTransform& shapeTransform = shapeSide->getWorldTransform();
    // The support vertex along −outwards, taken in the shape's local frame by the transposed
    // basis, is the shape's point farthest past the plane. Example: plane y = 0, body origin at y
    // = 0.3, lowest capsule point at y = −0.2. Then outwards = (0, 1, 0), distance = −0.2,
    // onTriangle lies at y = 0, and the contact pushes up by 0.2.
    const btVector3 deepest = shapeTransform * convex.localGetSupportingVertex(shapeTransform.getBasis().transpose() * -outwards);
    const btScalar distance = (deepest - corner).dot(outwards);
    const btVector3 onTriangle = deepest - outwards * distance;
    point.m_normalWorldOnB = normalOnB;
    point.m_distance1 = distance;
    point.m_positionWorldOnA = triangleIsA ? onTriangle : deepest;
    point.m_positionWorldOnB = triangleIsA ? deepest : onTriangle;
    // Local points are recomputed relative to each whole collision object, so they agree with the
    // rewritten world positions.
    point.m_localPointA = wrapper0->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_localPointB = wrapper1->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnB);
}

// New contact points take the combined material of the two shapes (or mesh triangles), and
// push a shape out of a mesh towards its body's side.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                  const btCollisionObjectWrapper* wrapper1, int, int)
{
    // The push is applied before the material lookup, so it happens even when the lookup below
    // gives up.
    PushTowardsBodySide(point, wrapper0, wrapper1);
    int triangle0 = -1;
    int triangle1 = -1;
    const NxShape* shape0 = WrappedShape(wrapper0, triangle0);
    const NxShape* shape1 = WrappedShape(wrapper1, triangle1);
    // When either side has no NxShape, Bullet's own friction and restitution are left on the
    // point.
    if (!shape0 || !shape1) {
        return false;
    }
    const NxScene& scene = shape0->getActor().getScene();
    // Non-mesh shapes pass −1 as their triangle.
    const NxCombinedMaterial combined = NxCombineMaterials(scene.materialDesc(scene.materialAt(*shape0, triangle0)),
                                                           scene.materialDesc(scene.materialAt(*shape1, triangle1)));
    point.m_combinedFriction = combined.friction;
    point.m_combinedRestitution = combined.restitution;
    return true;
}

// Broad-phase ray callback that collects every object whose bounds the ray crosses. The
// constructor fills the inverse direction and signs the tree ray test reads. Zero components get
// BT_LARGE_FLOAT instead of a division by zero. m_lambda_max is the ray's length.
struct CandidateCollector : btBroadphaseRayCallback {
    CandidateCollector(const btVector3& from, const btVector3& to)
    {
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // Never rejects, so the walk visits every crossed proxy.
        return true;
    }
    btAlignedObjectArray<btCollisionObject*> objects;
};

// Each call overwrites the stored hit. Bullet's single-object ray test reports only hits below
// m_closestHitFraction, so the last one stored is the nearest. The caller sets current before each
// child test so the hit can be tied to its NxShape. triangle is kept only when m_shapePart is
// non-negative.
struct NearestHit : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        triangle = result.m_localShapeInfo && result.m_localShapeInfo->m_shapePart >= 0 ? result.m_localShapeInfo->m_triangleIndex : -1;
        shape = current;
        return result.m_hitFraction;
    }
    NxShape* current = nullptr;
    NxShape* shape = nullptr;
    int triangle = -1;
    btVector3 normal;
};

}  // namespace

// Bullet's finish writes the solved velocities back first. Only then are simulated actors capped,
// so the cap applies to the final solved angular velocity.
btScalar NxConstraintSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info)
{
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
    for (int i = 0; i < numBodies; ++i) {
        if (NxActor* actor = NxActorOf(bodies[i]); actor && actor->isSimulated()) {
            actor->capAngularVelocity();
        }
    }
    return result;
}

// Both objects must carry an actor and at least one must be dynamic, so pairs of two non-dynamic
// actors never reach the narrow phase.
bool NxBroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const NxActor* a = NxActorOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    const NxActor* b = NxActorOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    return a && b && (a->isDynamic() || b->isDynamic());
}

NxDynamicsWorld::NxDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                                 btCollisionConfiguration* configuration, NxParkedBodies& parked)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), m_parked(parked)
{
    // The base world made its own island manager: this world's takes its place.
    m_islandManager->~btSimulationIslandManager();
    // The base class allocated its island manager with Bullet's aligned allocator, so it is
    // destroyed and freed by hand. m_ownsIslandManager = false then stops the base destructor from
    // freeing the member m_islands.
    btAlignedFree(m_islandManager);
    m_islandManager = &m_islands;
    m_ownsIslandManager = false;
}

// Bounds are updated before unparking so parked bodies are tested against this step's bounds.
// Unparking comes before computeOverlappingPairs so woken bodies join this step's pair search.
void NxDynamicsWorld::performDiscreteCollisionDetection()
{
    updateAabbs();
    m_parked.unparkTouchedByAwake();
    computeOverlappingPairs();
    m_dispatcher1->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(), m_dispatcher1);
}

// DISABLE_DEACTIVATION bodies are skipped. Sleeping bodies have their velocities zeroed every
// step. A refused countdown or a body without an actor sets ACTIVE_TAG. Static or kinematic bodies
// sleep at once. Active dynamic bodies only ask to sleep, leaving the island manager to put whole
// islands to sleep. Bodies already in WANTS_DEACTIVATION keep that state.
void NxDynamicsWorld::updateActivationState(btScalar timeStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const int state = body->getActivationState();
        if (state == DISABLE_DEACTIVATION) {
            continue;
        }
        if (state == ISLAND_SLEEPING) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        // An island falls asleep once every body in it wants to (Bullet's island manager).
        NxActor* actor = NxActorOf(body);
        if (!actor || !actor->countDownToSleep(float(timeStep))) {
            body->setActivationState(ACTIVE_TAG);
        } else if (body->isStaticOrKinematicObject()) {
            body->setActivationState(ISLAND_SLEEPING);
        } else if (state == ACTIVE_TAG) {
            body->setActivationState(WANTS_DEACTIVATION);
        }
    }
}

// Members are built in declaration order, so world only stores its reference to parked, which is
// constructed right after it.
NxSceneWorld::NxSceneWorld(NxScene& owner)
    : scene(owner), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration, parked), parked(world)
{
    // These Bullet hooks are process-wide; each NxSceneWorld installs the same functions.
    gCompoundCompoundChildShapePairCallback = ChildPairCollides;
    gContactAddedCallback = ContactAdded;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &NxCompoundPairAlgorithm::createFunc());
    world.getPairCache()->setOverlapFilterCallback(&broadphaseFilter);
    // Only moving bodies get new bounds each step: a body at rest (static or asleep) keeps its
    // bounds, so the broad phase moves it to its set of fixed objects and leaves it alone. Every
    // change of an actor's pose or shapes while it rests updates its bounds itself.
    world.setForceUpdateAllAabbs(false);
}

NxSceneWorld::~NxSceneWorld() = default;

// to = origin + direction × length, and distance = fraction × length, so distances are in units of
// direction. Example: origin y = 10, direction (0, −1, 0), length 100, ball top at 2.5 gives
// fraction 0.075 and distance 7.5.
bool NxSceneWorld::castRay(const NxVec3& origin, const NxVec3& direction, float length, const NxRayFilter& filter, NxRayHit& hit)
{
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * length);
    CandidateCollector candidates(from, to);
    broadphase.rayTest(from, to, candidates);
    // Parked bodies are collected by parked.onRay and appended to the broad-phase candidates.
    for (NxActor* actor : parked.onRay(from, to)) {
        candidates.objects.push_back(&actor->body());
    }

    const btTransform fromTransform(btMatrix3x3::getIdentity(), from);
    const btTransform toTransform(btMatrix3x3::getIdentity(), to);
    NearestHit nearest;
    for (int i = 0; i < candidates.objects.size(); ++i) {
        btCollisionObject* object = candidates.objects[i];
        const NxActor* actor = NxActorOf(object);
        if (!actor) {
            continue;
        }
        const btCompoundShape& compound = actor->compound();
        for (int child = 0; child < compound.getNumChildShapes(); ++child) {
            NxShape* shape = NxActor::shapeOf(*compound.getChildShape(child));
            // Each child shape is filtered and tested on its own, so one actor can offer some
            // shapes to the ray and hide others.
            if (!shape || !filter.accepts(*shape)) {
                continue;
            }
            nearest.current = shape;
            btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, compound.getChildShape(child),
                                            object->getWorldTransform() * compound.getChildTransform(child), nearest);
        }
    }
    if (!nearest.shape) {
        return false;
    }
    // The normal is flipped where needed so it faces back against the ray.
    btVector3 normal = nearest.normal.normalized();
    if (normal.dot(to - from) > 0) {
        normal = -normal;
    }
    hit.shape = nearest.shape;
    hit.triangle = nearest.triangle;
    hit.distance = nearest.m_closestHitFraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = ToNx(normal);
    return true;
}

bool NxSceneWorld::castWheelRay(const NxWheelShape& wheel, const NxVec3& origin, const NxVec3& direction, float length, NxRayHit& hit)
{
    struct WheelFilter : NxRayFilter {
        WheelFilter(const NxWheelShape& shape, const NxFilter& rules) : wheel(shape), filter(rules) {}
        bool accepts(const NxShape& shape) const override
        {
            // Rejects the wheel's own actor, shapes for which NxScene::shapeCollides fails, and
            // group or mask pairs the scene filter keeps apart.
            return &shape.getActor() != &wheel.getActor() && NxScene::shapeCollides(shape) &&
                   filter.pass(wheel.getGroup(), wheel.getGroupsMask(), shape.getGroup(), shape.getGroupsMask());
        }
        const NxWheelShape& wheel;
        const NxFilter& filter;
    };
    return castRay(origin, direction, length, WheelFilter(wheel, scene.filter()), hit);
}

bool NxSceneWorld::shapesOverlap(const NxShape& a, const NxShape& b)
{
    const btCollisionShape& shapeA = a.collisionShape();
    const btCollisionShape& shapeB = b.collisionShape();
    // Non-convex shapes such as planes and meshes never count as overlapping here.
    if (!shapeA.isConvex() || !shapeB.isConvex()) {
        return false;
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(static_cast<const btConvexShape*>(&shapeA), static_cast<const btConvexShape*>(&shapeB),
                               &simplex, &penetration);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = NxShapeWorldTransform(a);
    input.m_transformB = NxShapeWorldTransform(b);
    btPointCollector result;
    detector.getClosestPoints(input, result, nullptr);
    // A distance of zero or less means the shapes touch or interpenetrate. No result counts as no
    // overlap.
    return result.m_hasResult && result.m_distance <= 0;
}

void NxSceneWorld::dropCachedPairs(btCollisionObject& object)
{
    // Only marks the object. The pair cache is walked once, later, by dropMarkedPairs.
    stalePairObjects.insert(&object);
}

void NxSceneWorld::dropMarkedPairs()
{
    struct Cleaner final : btOverlapCallback {
        explicit Cleaner(NxSceneWorld& owner) : world(owner) {}
        bool processOverlap(btBroadphasePair& pair) override
        {
            const auto& marked = world.stalePairObjects;
            // A pair is cleaned when either end is marked. Returning false keeps the pair in the
            // cache, with only its cached algorithm and contacts cleared.
            if (marked.count(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) != 0 ||
                marked.count(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)) != 0) {
                world.world.getPairCache()->cleanOverlappingPair(pair, &world.dispatcher);
            }
            return false;
        }
        NxSceneWorld& world;
    };
    // Skips the walk over every pair when nothing was marked.
    if (stalePairObjects.empty()) {
        return;
    }
    Cleaner cleaner(*this);
    world.getPairCache()->processAllOverlappingPairs(&cleaner, &dispatcher);
    stalePairObjects.clear();
}

void NxSceneWorld::forgetObject(const btCollisionObject& object)
{
    // Removes the mark so a later object at the same address is not taken as marked.
    stalePairObjects.erase(&object);
}

void NxSceneWorld::boundsChanged(NxActor& actor)
{
    // Needed because setForceUpdateAllAabbs(false) leaves resting bodies' bounds untouched. Parked
    // islands are woken only for a body that is not active.
    world.updateSingleAabb(&actor.body());
    if (!actor.body().isActive()) {
        parked.unparkOverlapping(NxParkedBodies::worldBounds(actor));
    }
}

NxActor* NxActorOf(const btCollisionObject* object)
{
    // The collision object's user pointer holds its actor. A null object gives null.
    return object ? static_cast<NxActor*>(object->getUserPointer()) : nullptr;
}

btTransform NxShapeWorldTransform(const NxShape& shape)
{
    // Finds the shape's child by comparing collision-shape pointers, a linear scan. When the shape
    // is not among the compound's children, the actor's own transform is returned.
    const btCompoundShape& compound = shape.getActor().compound();
    const btTransform& actorTransform = shape.getActor().body().getWorldTransform();
    for (int child = 0; child < compound.getNumChildShapes(); ++child) {
        if (compound.getChildShape(child) == &shape.collisionShape()) {
            return actorTransform * compound.getChildTransform(child);
        }
    }
    return actorTransform;
}
