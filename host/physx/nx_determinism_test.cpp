/*
 * Builds a scene whose motion depends on wheels, contact reports, a noisy force field and damping,
 * and runs it twice. Every pose of every actor after every step is appended as raw bytes. The two
 * byte runs must match exactly, so any difference between runs in any pose fails the test.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 600 steps of a wheeled chassis driving and steering into a pile of boxes and spheres, with
// reports, a force field and damping on: every pose of every step, as bytes.
std::vector<uint8_t> RunScene()
{
    // Each report pushes the second actor up, so the pairs reported and their order feed back into
    // the motion and show up in the poses.
    struct Reports : NxUserContactReport {
        void onContactNotify(NxContactPair& pair, NxU32) override
        {
            if (pair.actors[1]) {
                pair.actors[1]->addForce({0.0f, 1.0f, 0.0f});
            }
        }
    } reports;

    NxTestWorld world;
    world.scene->setUserContactReport(&reports);
    // Group 0 is the default group, so every pair goes through the contact tracker with forces
    // summed.
    world.scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES);
    world.ground();

    NxBoxShapeDesc chassis;
    chassis.dimensions = {0.9f, 0.3f, 2.0f};
    NxWheelShapeDesc wheels[4];
    NxActorDesc car;
    car.shapes.push_back(&chassis);
    for (int i = 0; i < 4; ++i) {
        wheels[i].radius = 0.356f;
        wheels[i].suspensionTravel = 0.12f;
        wheels[i].suspension = {1500.0f * 20.0f, 60.0f * 20.0f, 0.0f};
        wheels[i].lateralTireForceFunction = {0.1f, 0.02f, 0.2f, 0.01f, 11000.0f};
        wheels[i].longitudinalTireForceFunction = {1.0f, 0.02f, 2.0f, 0.01f, 11000.0f};
        // Wheels this light add almost nothing to the car's mass.
        wheels[i].density = 1e-5f;
        // Odd wheels sit at x = +0.8 and even ones at -0.8; the first two are at the front, z =
        // +1.4, and the last two at the back.
        wheels[i].localPose.t = {i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.4f : -1.4f};
        car.shapes.push_back(&wheels[i]);
    }
    NxBodyDesc body;
    body.angularDamping = 0.08f;
    car.body = &body;
    car.density = 80.0f;
    car.globalPose.t = {0.0f, 0.9f, -8.0f};
    NxActor* carActor = world.scene->createActor(car);

    std::vector<NxActor*> actors{carActor};
    for (int i = 0; i < 12; ++i) {
        NxBoxShapeDesc box;
        box.dimensions = {0.3f, 0.3f, 0.3f};
        NxSphereShapeDesc ball;
        ball.radius = 0.25f;
        NxBodyDesc propBody;
        propBody.linearDamping = 0.5f;
        NxActorDesc prop;
        // Odd props are boxes and even props are spheres.
        prop.shapes.push_back(i % 2 ? static_cast<NxShapeDesc*>(&box) : &ball);
        prop.body = &propBody;
        prop.density = 20.0f;
        // Four columns 0.7 apart from x = -1, in three rows rising from y = 0.4.
        prop.globalPose.t = {float(i % 4) * 0.7f - 1.0f, 0.4f + float(i / 4) * 0.7f, 2.0f};
        actors.push_back(world.scene->createActor(prop));
    }

    NxForceFieldLinearKernelDesc kernelDesc;
    kernelDesc.constant = {4.0f, 0.0f, 0.0f};
    // The noise is on, so its random part must repeat from run to run for the poses to match.
    kernelDesc.noise = {1.0f, 1.0f, 1.0f};
    NxSphereForceFieldShapeDesc include;
    include.radius = 2.0f;
    NxForceFieldDesc fieldDesc;
    fieldDesc.pose.t = {0.0f, 0.5f, 6.0f};
    fieldDesc.kernel = world.scene->createForceFieldLinearKernel(kernelDesc);
    fieldDesc.coordinates = NX_FFC_SPHERICAL;
    fieldDesc.includeGroupShapes.push_back(&include);
    world.scene->createForceField(fieldDesc);

    std::vector<uint8_t> poses;
    for (int step = 0; step < 600; ++step) {
        // The chassis is shape 0, so shapes 1 to 4 are the wheels in the order they were added.
        for (NxU32 w = 1; w < 5; ++w) {
            NxWheelShape* wheel = carActor->getShapes()[w]->isWheel();
            // Shapes 3 and 4 (the back wheels) drive for the first 300 steps.
            wheel->setMotorTorque(w >= 3 && step < 300 ? 400.0f : 0.0f);
            // Shapes 1 and 2 (the front wheels) steer, the angle ramping from 0 to 0.198 over each
            // 100 steps.
            wheel->setSteerAngle(w <= 2 ? 0.2f * float(step % 100) / 100.0f : 0.0f);
        }
        world.step();
        for (const NxActor* actor : actors) {
            const NxMat34 pose = actor->getGlobalPose();
            const size_t at = poses.size();
            poses.resize(at + sizeof pose);
            // The pose is copied as raw bytes, so the comparison is bit for bit, not within a
            // tolerance.
            std::memcpy(poses.data() + at, &pose, sizeof pose);
        }
    }
    // The car started at z = -8, so this shows it moved forward.
    EXPECT_GT(carActor->getGlobalPosition().z, -7.0f) << "the car drove";
    return poses;
}

TEST(NxDeterminism, TwoRunsOfTheSameSceneGiveIdenticalPoses)
{
    const std::vector<uint8_t> first = RunScene();
    const std::vector<uint8_t> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

}  // namespace
