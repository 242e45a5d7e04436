#include "host/physx/nx_scene_world.h"
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(NxActor, CapsuleAndSphereCompoundFallsOntoCookedGroundAndSleeps)
{
    NxTestWorld world;
    ASSERT_NE(world.ground(), nullptr);
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.3f;
    capsule.height = 1.0f;
    capsule.localPose.M.setRowMajor(std::array<float, 9>{1, 0, 0, 0, 0, -1, 0, 1, 0}.data());   // lying along Z
    NxSphereShapeDesc sphere;
    sphere.radius = 0.3f;
    // The sphere's radius matches the capsule's, so the bottoms of both shapes sit at the same
    // height and the actor can lie flat with its frame one radius, 0.3, above the ground.
    sphere.localPose.t = {0.6f, 0.0f, 0.0f};
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes = {&capsule, &sphere};
    desc.body = &body;
    desc.density = 10.0f;
    desc.globalPose.t = {0.0f, 3.0f, 0.0f};
    NxActor* actor = world.scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->getNbShapes(), 2u);
    EXPECT_NE(actor->getShapes()[0]->isCapsule(), nullptr) << "shapes keep the descriptor's order";
    EXPECT_NE(actor->getShapes()[1]->isSphere(), nullptr);

    // At 1/60 s per step, 600 steps are 10 seconds: enough to fall about 2.7 m, settle, and then
    // stay below the sleep thresholds for the wake-up counter.
    world.step(600);
    EXPECT_TRUE(actor->isSleeping());
    EXPECT_NEAR(actor->getGlobalPosition().y, 0.3f, 0.03f) << "both shapes rest on the ground";
    // m[1][1] stays near 1 only while the actor's Y axis still points up, so a tilt about X or Z
    // would fail this check.
    EXPECT_NEAR(actor->getGlobalPose().M.m[1][1], 1.0f, 1e-3f) << "it lies flat";
}

// Accepting every shape makes the ray report the first thing it hits, whatever its group.
struct AnyShape final : NxRayFilter {
    bool accepts(const NxShape&) const override { return true; }
};

// The shape a ray straight down through (x, z) meets first, or null.
const NxShape* ShapeBelow(NxScene& scene, float x, float z)
{
    NxRayHit hit;
    // The ray starts at y = 10 and reaches y = -10, so anything in that span below (x, z) is
    // found.
    return scene.world().castRay({x, 10.0f, z}, {0.0f, -1.0f, 0.0f}, 20.0f, AnyShape(), hit) ? hit.shape : nullptr;
}

TEST(NxActor, RestingBodiesSleepAndKeepTheirBoundsUntilMoved)
{
    NxTestWorld world;
    NxActor* ground = world.ground();
    ASSERT_NE(ground, nullptr);
    // The sleep checks below must still hold after this filter change.
    ground->getShapes()[0]->setGroup(1);     // a filter change, as the game makes on every actor
    std::vector<NxActor*> falling;
    for (int i = 0; i < 10; ++i) {
        falling.push_back(world.sphere({2.0f * float(i), 1.0f, 0.0f}));
        ASSERT_NE(falling.back(), nullptr);
    }
    NxActor* fixed = world.sphere({0.0f, 0.5f, 10.0f}, 0.5f, false);
    ASSERT_NE(fixed, nullptr);

    fixed->getShapes()[0]->setGroup(1);
    world.step(600);
    for (const NxActor* actor : falling) {
        EXPECT_TRUE(actor->isSleeping());
    }
    EXPECT_TRUE(ground->isSleeping()) << "a static actor is never woken";
    EXPECT_TRUE(fixed->isSleeping());
    // m_updates_call is the Bullet dynamic tree broadphase's count of update calls; an unchanged
    // count means no bounds were refreshed during the 60 steps.
    const btDbvtBroadphase& broadphase = world.scene->world().broadphase;
    const unsigned updates = broadphase.m_updates_call;
    world.step(60);
    EXPECT_EQ(broadphase.m_updates_call, updates) << "no bounds are recomputed while every body rests";

    // No step follows these moves, so the ray casts below prove the bounds move at once with the
    // pose.
    falling[0]->setGlobalPose(NxTranslation(30.0f, 0.5f, 30.0f));
    fixed->setGlobalPose(NxTranslation(-30.0f, 0.5f, -30.0f));
    EXPECT_EQ(ShapeBelow(*world.scene, 30.0f, 30.0f), falling[0]->getShapes()[0]) << "a sleeping body's bounds follow its move";
    EXPECT_EQ(ShapeBelow(*world.scene, -30.0f, -30.0f), fixed->getShapes()[0]) << "a static body's bounds follow its move";
    // The fixed sphere's old spot must no longer answer, so its old bounds have gone.
    EXPECT_NE(ShapeBelow(*world.scene, 0.0f, 10.0f), fixed->getShapes()[0]);
}

TEST(NxActor, CentreOfMassOffsetAndActorFramePointsGiveTheExpectedTorque)
{
    NxTestWorld world({0.0f, 0.0f, 0.0f});
    NxActor* actor = world.sphere({0.0f, 0.0f, 0.0f}, 0.5f);
    ASSERT_NE(actor, nullptr);
    // Angular damping would scale the result by (1 - damping x dt); at 0.05 and 1/60 s that
    // removes about 4e-5 rad/s, more than the tolerance below allows.
    actor->setAngularDamping(0.0f);
    actor->setMassSpaceInertiaTensor({2.0f, 2.0f, 2.0f});
    actor->setCMassOffsetLocalPosition({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(actor->getGlobalPosition(), NxVec3(0.0f, 0.0f, 0.0f)) << "the actor frame stays where it was";
    EXPECT_EQ(actor->getCMassGlobalPosition(), NxVec3(0.0f, 1.0f, 0.0f));

    // 6 N along +X at the actor origin, one metre below the centre of mass:
    // torque (0, -1, 0) x (6, 0, 0) = (0, 0, 6); over 1/60 s with inertia 2: 0.05 rad/s.
    actor->addForceAtLocalPos({6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    world.step();
    EXPECT_NEAR(actor->getAngularVelocity().z, 0.05f, 1e-5f);
    // The torque lies wholly along Z, so no spin may appear about X.
    EXPECT_NEAR(actor->getAngularVelocity().x, 0.0f, 1e-6f);
}

TEST(NxActor, LocalForcesFollowTheActorsAxesWorldForcesDoNot)
{
    NxTestWorld world({0.0f, 0.0f, 0.0f});
    NxActor* local = world.sphere({0.0f, 0.0f, 0.0f});
    NxActor* global = world.sphere({5.0f, 0.0f, 0.0f});
    NxMat34 turned;   // a quarter turn about Y: local +Z points along world +X
    turned.M.setRowMajor(std::array<float, 9>{0, 0, 1, 0, 1, 0, -1, 0, 0}.data());
    turned.t = {0.0f, 0.0f, 0.0f};
    local->setGlobalPose(turned);
    turned.t = {5.0f, 0.0f, 0.0f};
    global->setGlobalPose(turned);
    // The local force along local +Z is turned by the pose into world +X.
    local->addLocalForceAtLocalPos({0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 0.0f});
    // The world force stays along world +Z even though the point is given in the actor frame.
    global->addForceAtLocalPos({0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 0.0f});
    world.step();
    EXPECT_GT(local->getLinearVelocity().x, 0.0f);
    EXPECT_NEAR(local->getLinearVelocity().z, 0.0f, 1e-6f);
    EXPECT_GT(global->getLinearVelocity().z, 0.0f);
    EXPECT_NEAR(global->getLinearVelocity().x, 0.0f, 1e-6f);
}

TEST(NxActor, FrozenAxesAndKinematicBodiesDoNotFollowForces)
{
    NxTestWorld world;
    NxActor* frozen = world.sphere({0.0f, 5.0f, 0.0f});
    // Only the Y position is frozen, so the X impulse below must still move the body while gravity
    // cannot.
    frozen->raiseBodyFlag(NX_BF_FROZEN_POS_Y);
    frozen->raiseBodyFlag(NX_BF_FROZEN_ROT);
    frozen->addForce({10.0f, 0.0f, 0.0f}, NX_IMPULSE);
    frozen->addTorque({5.0f, 5.0f, 5.0f}, NX_IMPULSE);

    NxActor* kinematic = world.sphere({3.0f, 5.0f, 0.0f});
    kinematic->raiseBodyFlag(NX_BF_KINEMATIC);
    // A kinematic body ignores forces; the exact position check below proves it never moved.
    kinematic->addForce({0.0f, 100.0f, 0.0f});
    world.step(30);

    EXPECT_FLOAT_EQ(frozen->getGlobalPosition().y, 5.0f) << "gravity cannot move a frozen axis";
    EXPECT_GT(frozen->getGlobalPosition().x, 0.1f) << "free axes still move";
    EXPECT_EQ(frozen->getAngularVelocity(), NxVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(kinematic->getGlobalPosition(), NxVec3(3.0f, 5.0f, 0.0f));

    kinematic->moveGlobalPose(NxTranslation(3.0f, 6.0f, 0.0f));
    world.step();
    // Clearing the kinematic flag hands the body back to the simulation, with gravity acting on
    // it.
    EXPECT_NEAR(kinematic->getGlobalPosition().y, 6.0f, 1e-5f) << "a kinematic move is reached within one step";

    kinematic->clearBodyFlag(NX_BF_KINEMATIC);
    world.step(10);
    EXPECT_LT(kinematic->getGlobalPosition().y, 6.0f) << "a body made dynamic again falls";
}

TEST(NxActor, KinematicBodyKeepsItsGivenMassAndInertia)
{
    NxTestWorld world;
    NxSphereShapeDesc shape;
    NxBodyDesc body;
    // A kinematic body with a given mass and inertia keeps them; the descriptor's density stays at
    // zero, which would give no mass.
    body.flags |= NX_BF_KINEMATIC;
    body.mass = 5.0f;
    body.massSpaceInertia = {1.0f, 1.0f, 1.0f};
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    NxActor* actor = world.scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->getMass(), 5.0f);
    EXPECT_EQ(actor->getMassSpaceInertiaTensor(), NxVec3(1.0f, 1.0f, 1.0f));
}

TEST(NxActor, MassComesFromDensityAndVolume)
{
    NxTestWorld world;
    NxBoxShapeDesc box;
    // Full sizes 2 x 1 x 4 give 8 m^3, so density 3 gives 24 kg.
    box.dimensions = {1.0f, 0.5f, 2.0f};   // half extents: 8 m^3
    NxSphereShapeDesc trigger;
    trigger.shapeFlags |= NX_TRIGGER_ON_ENTER;
    trigger.radius = 5.0f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes = {&box, &trigger};
    desc.body = &body;
    desc.density = 3.0f;
    NxActor* actor = world.scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    // Counted, the trigger sphere of radius 5 (about 524 m^3) would add some 1571 kg at density 3.
    EXPECT_FLOAT_EQ(actor->getMass(), 24.0f) << "triggers carry no mass";
}

TEST(NxActor, DampingUpToEightAndTheAngularCap)
{
    NxTestWorld world({0.0f, 0.0f, 0.0f});
    NxActor* damped = world.sphere({0.0f, 0.0f, 0.0f});
    damped->setLinearDamping(8.0f);
    damped->setLinearVelocity({10.0f, 0.0f, 0.0f});
    NxActor* spinning = world.sphere({5.0f, 0.0f, 0.0f});
    spinning->setMaxAngularVelocity(3.0f);
    spinning->setAngularVelocity({0.0f, 50.0f, 0.0f});
    world.step(10);

    // (1 - 8/60)^10 is about 0.239, so about 2.39 m/s remains; with damping clamped to 1 it would
    // be about 8.45 m/s.
    const float expected = 10.0f * std::pow(1.0f - 8.0f / 60.0f, 10.0f);
    EXPECT_NEAR(damped->getLinearVelocity().x, expected, 1e-3f) << "damping 8 is applied in full, not clamped to 1";
    // 50 rad/s is cut to the set maximum of 3 rad/s.
    EXPECT_NEAR(spinning->getAngularVelocity().magnitude(), 3.0f, 1e-4f);
}

TEST(NxActor, ActorsThePlatformCannotBuildAreRefused)
{
    NxTestWorld world;
    NxPlaneShapeDesc plane;
    NxSphereShapeDesc sphere;
    NxSphereShapeDesc badSphere;
    badSphere.radius = -1.0f;
    NxTriangleMeshShapeDesc noMesh;
    NxBodyDesc body;
    NxActorDesc dynamicPlane;
    dynamicPlane.shapes = {&plane};
    dynamicPlane.body = &body;
    dynamicPlane.density = 1.0f;
    NxActorDesc noShapes;
    noShapes.body = &body;
    noShapes.density = 1.0f;
    NxActorDesc nanPose;
    nanPose.shapes = {&sphere};
    nanPose.globalPose.t.x = std::numeric_limits<float>::quiet_NaN();
    NxActorDesc infiniteRotation;
    infiniteRotation.shapes = {&sphere};
    infiniteRotation.globalPose.M.m[0][1] = std::numeric_limits<float>::infinity();
    NxActorDesc massless;
    massless.shapes = {&sphere};
    massless.body = &body;
    // With no body mass and zero density, the dynamic body gets no mass.
    massless.density = 0.0f;
    NxActorDesc badShape;
    badShape.shapes = {&badSphere};
    NxActorDesc missingMesh;
    missingMesh.shapes = {&noMesh};
    NxActorDesc nullShape;
    nullShape.shapes = {nullptr};

    const struct {
        const NxActorDesc& desc;
        const char* why;
    } cases[] = {
        {dynamicPlane, "a plane on a body"},     {noShapes, "no shapes"},
        {nanPose, "a NaN position"},             {infiniteRotation, "an infinite rotation"},
        {massless, "a dynamic body of no mass"}, {badShape, "a negative radius"},
        {missingMesh, "a mesh shape without a mesh"}, {nullShape, "a null shape descriptor"},
    };
    // Each descriptor breaks one rule; createActor must refuse it with null.
    for (const auto& c : cases) {
        EXPECT_EQ(world.scene->createActor(c.desc), nullptr) << c.why;
    }
    // A refused descriptor must leave no actor behind in the scene.
    EXPECT_EQ(world.scene->getNbActors(), 0u);
}

TEST(NxActor, SdkOfAnotherVersionIsRefused)
{
    // Starting from NXCE_NO_ERROR shows that the refusal itself wrote the error.
    NxSDKCreateError error = NXCE_NO_ERROR;
    EXPECT_EQ(NxCreatePhysicsSDK(0x02080300, nullptr, nullptr, NxPhysicsSDKDesc(), &error), nullptr);
    EXPECT_EQ(error, NXCE_WRONG_VERSION);
}

}  // namespace

namespace {

// What the engine's scene does to copy an actor: save every descriptor, create from them.
TEST(NxActor, SavedDescriptorsRebuildTheActorInAnotherScene)
{
    NxTestWorld source;
    // A second world, so that the copy shares nothing with the original's scene.
    NxTestWorld target;
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.25f;
    capsule.height = 0.8f;
    capsule.group = 3;
    capsule.localPose.t = {0.0f, 0.5f, 0.0f};
    NxWheelShapeDesc wheel;
    wheel.radius = 0.3f;
    wheel.suspension.spring = 1500.0f;
    // The wheel adds to the mass from the density, so the mass check below also tests that the
    // wheel's saved density survives.
    wheel.density = 1e-5f;
    NxBodyDesc body;
    body.linearDamping = 0.5f;
    body.flags |= NX_BF_FROZEN_ROT_X;
    NxActorDesc desc;
    desc.shapes = {&capsule, &wheel};
    desc.body = &body;
    desc.density = 4.0f;
    desc.group = 6;
    desc.name = "barrel";
    desc.globalPose.t = {1.0f, 2.0f, 3.0f};
    NxActor* original = source.scene->createActor(desc);
    ASSERT_NE(original, nullptr);

    NxActorDesc saved;
    // saveToDesc fills neither shapes nor body; both are attached by hand below, and the saved
    // descriptors must live until createActor has read them, since the actor descriptor only
    // points to them.
    original->saveToDesc(saved);
    NxBodyDesc savedBody;
    ASSERT_TRUE(original->saveBodyToDesc(savedBody));
    saved.body = &savedBody;
    NxCapsuleShapeDesc savedCapsule;
    original->getShapes()[0]->isCapsule()->saveToDesc(savedCapsule);
    NxWheelShapeDesc savedWheel;
    original->getShapes()[1]->isWheel()->saveToDesc(savedWheel);
    saved.shapes = {&savedCapsule, &savedWheel};
    NxActor* copy = target.scene->createActor(saved);
    ASSERT_NE(copy, nullptr);

    EXPECT_STREQ(copy->getName(), "barrel");
    EXPECT_EQ(copy->getGroup(), 6);
    EXPECT_EQ(copy->getGlobalPose(), original->getGlobalPose());
    EXPECT_FLOAT_EQ(copy->getMass(), original->getMass());
    EXPECT_EQ(copy->getCMassLocalPosition(), original->getCMassLocalPosition());
    EXPECT_EQ(copy->getLinearDamping(), 0.5f);
    EXPECT_TRUE(copy->readBodyFlag(NX_BF_FROZEN_ROT_X));
    EXPECT_EQ(copy->getShapes()[0]->getGroup(), 3);
    // Compared with the first descriptor, not the saved one, so the round trip must not alter the
    // pose.
    EXPECT_EQ(copy->getShapes()[0]->getLocalPose(), capsule.localPose);
    EXPECT_FLOAT_EQ(copy->getShapes()[1]->isWheel()->getSuspension().spring, 1500.0f);

    NxBodyDesc noBody;
    // The ground is static, so it has no body to save.
    EXPECT_FALSE(source.ground()->saveBodyToDesc(noBody)) << "a static actor has no body";
}

}  // namespace
