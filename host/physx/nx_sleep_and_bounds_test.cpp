// The platform's rules for bodies at rest and at the scene's edge: when a slow body falls asleep
// (velocity or energy thresholds held for the wake-up counter), when a contact bounces (the bounce
// threshold), and the planes on the sides of a scene's bounds.

#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

namespace {

// A sphere of radius 0.5 m in a world without gravity, sliding at `speed` along X for ever.
NxActor* DriftingSphere(NxTestWorld& world, float speed, NxU32 bodyFlags, float wakeUpCounter = kNxSleepInterval)
{
    NxSphereShapeDesc shape;
    shape.radius = 0.5f;
    NxBodyDesc body;
    body.angularDamping = 0.0f;
    body.flags = bodyFlags;
    body.wakeUpCounter = wakeUpCounter;
    body.linearVelocity = {speed, 0.0f, 0.0f};
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    desc.density = 1.0f;
    return world.scene->createActor(desc);
}

TEST(NxSleep, ABodySleepsOnceBelowItsThresholdsForItsWakeUpCounter)
{
    // Defaults: 0.15 m/s, or with the energy test 0.005 J per kg (0.1 m/s); 0.4 s below them.
    const struct {
        float speed;
        NxU32 flags;
        int steps;
        bool asleep;
        const char* why;
    } cases[] = {
        {0.1f, NX_BF_VISUALIZATION, 23, false, "below the velocity for less than 0.4 s"},
        {0.1f, NX_BF_VISUALIZATION, 26, true, "below the velocity for 0.4 s"},
        {0.2f, NX_BF_VISUALIZATION, 180, false, "above the default sleep velocity"},
        {0.09f, NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST, 26, true, "below the energy for 0.4 s"},
        {0.12f, NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST, 180, false, "above the default sleep energy"},
    };
    for (const auto& c : cases) {
        NxTestWorld world({0.0f, 0.0f, 0.0f});
        NxActor* sphere = DriftingSphere(world, c.speed, c.flags);
        ASSERT_NE(sphere, nullptr);
        world.step(c.steps);
        EXPECT_EQ(sphere->isSleeping(), c.asleep) << c.why;
    }
}

TEST(NxSleep, AWakeSetsTheCounterTheBodyMustStayBelowTheThresholdsFor)
{
    NxTestWorld world({0.0f, 0.0f, 0.0f});
    NxActor* created = DriftingSphere(world, 0.05f, NX_BF_VISUALIZATION, 1.0f);
    NxActor* woken = DriftingSphere(world, 0.05f, NX_BF_VISUALIZATION);
    woken->setGlobalPosition({5.0f, 0.0f, 0.0f});
    woken->wakeUp(2.0f);
    world.step(50);
    EXPECT_FALSE(created->isSleeping()) << "a created body counts down its descriptor's counter";
    world.step(12);
    EXPECT_TRUE(created->isSleeping());
    EXPECT_FALSE(woken->isSleeping()) << "a woken body counts down the value given to the wake";
    world.step(60);
    EXPECT_TRUE(woken->isSleeping());
}

// A sphere with a fully elastic material dropped onto the ground so that it meets it at `speed`.
float SpeedAfterTheBounce(float speed)
{
    NxTestWorld world;
    NxMaterialDesc elastic;
    elastic.restitution = 1.0f;
    elastic.restitutionCombineMode = NX_CM_MAX;
    const NxMaterialIndex material = world.scene->createMaterial(elastic)->getMaterialIndex();
    world.ground(0.0f, material);
    const float height = speed * speed / (2.0f * 9.8f);
    NxActor* sphere = world.sphere({0.0f, 0.5f + height, 0.0f}, 0.5f, true, kNxDefaultShapeFlags, 0, material);
    const int fallSteps = int(speed / 9.8f / NxTestWorld::kStep);
    world.step(fallSteps + 4);
    return sphere->getLinearVelocity().y;
}

TEST(NxBounce, ContactsSlowerThanTheBounceThresholdDoNotBounce)
{
    EXPECT_LT(SpeedAfterTheBounce(1.5f), 0.2f) << "below the default 2 m/s";
    EXPECT_GT(SpeedAfterTheBounce(4.0f), 2.0f) << "above it";
}

TEST(NxBoundsPlanes, BodiesThatLeaveTheBoundsComeToRestOnTheirPlanes)
{
    const NxBounds3 bounds{{-20.0f, -10.0f, -20.0f}, {20.0f, 30.0f, 20.0f}};
    for (const bool planes : {true, false}) {
        NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -9.8f, 0.0f};
        desc.maxBounds = &bounds;
        desc.boundsPlanes = planes;
        NxScene* scene = sdk->createScene(desc);
        // A filter that only lets shapes whose masks share a bit meet: the planes have none.
        scene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
        scene->setFilterBool(true);
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        shape.groupsMask.bits0 = 1;
        NxBodyDesc body;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = &body;
        actor.density = 1.0f;
        NxActor* falling = scene->createActor(actor);
        body.linearVelocity = {30.0f, 0.0f, 0.0f};
        actor.globalPose.t = {0.0f, 10.0f, 5.0f};
        NxActor* thrown = scene->createActor(actor);
        for (int i = 0; i < 300; ++i) {
            scene->simulate(1.0f / 60.0f);
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
        if (planes) {
            EXPECT_NEAR(falling->getGlobalPosition().y, -9.5f, 0.05f) << "on the lower plane";
            EXPECT_NEAR(thrown->getGlobalPosition().y, -9.5f, 0.05f);
            EXPECT_LE(thrown->getGlobalPosition().x, 19.55f) << "held by the plane at the high X";
            EXPECT_EQ(scene->getNbActors(), 2u) << "the planes are not among the scene's actors";
        } else {
            EXPECT_LT(falling->getGlobalPosition().y, -100.0f) << "no planes: it falls on";
        }
        sdk->release();
    }
}

}  // namespace
