// Which bodies share an island: only those that touch. A body that keeps moving keeps awake what
// touches it, and nothing else, however close (a resting neighbour is parked out of the world and
// stays so).

#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

namespace {

// A box of half size 0.5 m resting on the ground.
NxActor* RestingBox(NxTestWorld& world, NxVec3 position)
{
    NxBoxShapeDesc shape;
    shape.dimensions = {0.5f, 0.5f, 0.5f};
    NxBodyDesc body;
    NxActorDesc actor;
    actor.shapes.push_back(&shape);
    actor.body = &body;
    actor.density = 1.0f;
    actor.globalPose.t = position;
    return world.scene->createActor(actor);
}

TEST(NxIslands, AMovingBodyKeepsAwakeOnlyTheBodiesThatTouchIt)
{
    // On frictionless surfaces (the default material), a sphere of radius 0.5 m spins about the
    // vertical for ever; a box of half size 0.5 m rests on the ground.
    const struct {
        NxVec3 sphere;
        NxVec3 box;
        bool asleep;
        const char* why;
    } cases[] = {
        {{0.0f, 1.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, false, "the sphere spins on top of the box"},
        {{0.0f, 0.5f, 0.0f}, {0.95f, 0.5f, 0.95f}, true, "its bounds overlap the sphere's, but its corner is 0.14 m away"},
        {{0.0f, 0.5f, 0.0f}, {3.0f, 0.5f, 0.0f}, true, "far from the sphere"},
    };
    for (const auto& c : cases) {
        NxTestWorld world;
        world.ground();
        NxActor* box = RestingBox(world, c.box);
        NxActor* sphere = world.sphere(c.sphere);
        sphere->setAngularVelocity({0.0f, 2.0f, 0.0f});
        world.step(120);
        EXPECT_FALSE(sphere->isSleeping()) << c.why;
        EXPECT_EQ(box->isSleeping(), c.asleep) << c.why;
        EXPECT_NEAR(box->getGlobalPosition().x, c.box.x, 0.01f) << c.why << ": it did not move";
    }
}

}  // namespace
