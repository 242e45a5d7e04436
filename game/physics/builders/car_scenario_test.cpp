/*
 * Checks the car builder together with the physics steps of the race tick. A fixture cooks a
 * 50-unit flat ground and spawns one car half a unit up. Each Tick runs, in this order, the car
 * update, the force application, a blocking wait for the rigid-body step and the pose updates of
 * the four wheels. One test lets the car settle, then checks that its wheels touch the ground and
 * that it stops; the other adds motor input and checks that the car moves along +z.
 */
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/builders/physx_actor_factory.h"
#include "game/physics/messages/physics_messages.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

namespace {

constexpr PhysXNameId kScenarioCar = 300;
const std::vector<PhysXNameId> kIds = {kScenarioCar, 301, 302, 303, 304};
// A width of 1.8 and a length of 4.2 pass every size check in CreateCarActor: 2.0, 3.11, 1.11 and
// k = 0.68 are all positive.
const float kScenarioCarBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// One car on a cooked flat ground, driven through the physics part of the race tick.
class CarScenario : public ::testing::Test {
protected:
    CarScenario()
    {
        cPRGame::SetTickTime(1.0f / 60.0f);
        const std::vector<uint8_t> ground = CookFlatSquare(50.0f);
        factory.CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, kNoPhysXName);
        mat4x4 spawn = kMat4x4Identity;
        spawn.m[1][3] = 0.5f;
        EXPECT_EQ(factory.CreateCarActor(kIds, spawn, vehicle, kScenarioCarBox), kScenarioCar);
    }
    // The queue is global, so clearing it keeps one test's wheel material messages out of the
    // next.
    ~CarScenario() override { GetWheelMaterialChangeMessageQueue().clear(); }

    void Tick(int ticks)
    {
        for (int t = 0; t < ticks; ++t) {
            core.UpdateCarPhysics(kScenarioCar, vehicle);
            core.ApplyCarForces(PhysXCore::kStepLength, float(t) / 60.0f);
            core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
            mat4x4 wheelPose;
            for (int i = 1; i <= 4; ++i)
                core.UpdateWheelPose(kScenarioCar, PhysXCore::kStepLength, kIds[i], wheelPose);
        }
    }

    PhysXCore core;
    // Declared after core because members are built in declaration order and the factory holds a
    // reference to it.
    PhysXActorFactory factory{core};
    VehicleComponentData vehicle = TestVehicle(0.75f, 0.3f, 40.0f, true);
};

TEST_F(CarScenario, CarRestsOnItsWheels)
{
    Tick(180);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(vehicle.wheelContact[i], 0.02f) << i;
    EXPECT_LT(core.FindActor(kScenarioCar)->getLinearVelocity().magnitude(), 0.05f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vehicle.wheelSurface[i], kPhysxDefaultMaterialId);
}

TEST_F(CarScenario, MotorInputDrivesTheCarForward)
{
    Tick(60);
    // Set after a second of settling; only the rear pair is driven in TestVehicle.
    vehicle.wheelMotorInput = 1000.0f;
    Tick(60);
    EXPECT_GT(vehicle.linearVelocity.z, 0.5f);
}

}  // namespace
