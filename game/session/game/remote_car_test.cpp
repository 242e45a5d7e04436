/*
 * Tests ApplyCarSample by counting what it posts to the two global physics queues: placements
 * ("snaps") and accelerations ("pushes"). The fixture clears both queues on construction and
 * destruction, so counts belong to one test only. The cases check the distance and turn
 * thresholds, the contents of a placement, the clamping of accelerations, and the control values
 * written with or without a car.
 */
#include "game/session/game/remote_car.h"

#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "game/physics/messages/physics_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A sample at `position` turned `angle` radians about y, at rest, no controls.
CarSample SampleAt(float3 position, float angle = 0.0f)
{
    CarSample sample;
    // Quaternions are laid out w, x, y, z, so a turn about y sets w = cos(a/2) and y = sin(a/2).
    sample.orientation[0] = std::cos(angle / 2);
    sample.orientation[2] = std::sin(angle / 2);
    sample.position = position;
    return sample;
}

class RemoteCar : public ::testing::Test {
protected:
    RemoteCar()
    {
        GetNetworkPhysicsMessageQueue().clear();
        GetNetworkPhysicsAccelerationMessageQueue().clear();
        // A distinctive id lets the tests check that each message carries the car's own id.
        car.carId = 77;
    }
    ~RemoteCar() override
    {
        GetNetworkPhysicsMessageQueue().clear();
        GetNetworkPhysicsAccelerationMessageQueue().clear();
    }

    std::size_t Snaps() const { return GetNetworkPhysicsMessageQueue().size(); }
    std::size_t Pushes() const { return GetNetworkPhysicsAccelerationMessageQueue().size(); }

    RemoteCarState car;
};

}  // namespace

TEST_F(RemoteCar, SnapsFarOrTurnedCarsAndPushesNearOnes)
{
    struct Case {
        const char* name;
        CarSample sample;
        bool snapped;
    };
    // A 20° turn gives an agreement of cos 10° ≈ 0.985, below 0.99, so it snaps; a quarter of it
    // gives ≈ 0.999, so it is pushed.
    const float degrees20 = 20.0f * 3.14159265f / 180.0f;
    // The distances straddle 2 m: 2.5 m squares to 6.25 > 4, while 1.9 m squares to 3.61.
    const Case cases[] = {
        {"2.5 m away", SampleAt({2.5f, 0, 0}), true},
        {"1.9 m away", SampleAt({0, 0, 1.9f}), false},
        {"turned 20 degrees", SampleAt({0, 0, 0}, degrees20), true},
        {"turned 5 degrees", SampleAt({0, 0, 0}, degrees20 / 4), false},
    };
    for (const Case& c : cases) {
        // Cleared on every case so each count reflects that case's single call.
        GetNetworkPhysicsMessageQueue().clear();
        GetNetworkPhysicsAccelerationMessageQueue().clear();
        ApplyCarSample(c.sample, &car, nullptr);
        EXPECT_EQ(Snaps(), c.snapped ? 1u : 0u) << c.name;
        EXPECT_EQ(Pushes(), c.snapped ? 0u : 1u) << c.name;
    }

    GetNetworkPhysicsMessageQueue().clear();
    // Far and turned at once; the placement should carry this sample's position, velocity and
    // rotation.
    CarSample far = SampleAt({2.5f, 1.0f, -3.0f}, degrees20);
    far.linearVelocity = {4, 5, 6};
    ApplyCarSample(far, &car, nullptr);
    ASSERT_EQ(Snaps(), 1u);
    const NetworkPhysicsMessage& snap = *GetNetworkPhysicsMessageQueue().front();
    EXPECT_EQ(snap.carId, 77u);
    EXPECT_FLOAT_EQ(snap.position[2], -3.0f);
    EXPECT_FLOAT_EQ(snap.linearVelocity[1], 5.0f);
    // Row-major about y: element 0 is cos of the angle, and element 4 (row 1, column 1) stays 1
    // because y is the turning axis.
    EXPECT_NEAR(snap.rotation[0], std::cos(degrees20), 1e-5f);
    EXPECT_NEAR(snap.rotation[4], 1.0f, 1e-5f);
}

TEST_F(RemoteCar, CorrectionsAreClampedTo100)
{
    CarSample sample = SampleAt({0, 0, 0});
    // 0.6 x 4.2 / 0.016805556 is about 150.
    sample.linearVelocity = {4.2f, -4.2f, 0.0f};
    ApplyCarSample(sample, &car, nullptr);
    ASSERT_EQ(Pushes(), 1u);
    const NetworkPhysicsAccelerationMessage& push = *GetNetworkPhysicsAccelerationMessageQueue().front();
    EXPECT_EQ(push.carId, 77u);
    // Each component clamps separately, so the signs survive; the untouched z and the angular
    // terms stay zero because car and sample share a pose at rest.
    EXPECT_EQ(push.linearAcceleration[0], 100.0f);
    EXPECT_EQ(push.linearAcceleration[1], -100.0f);
    EXPECT_EQ(push.linearAcceleration[2], 0.0f);
    EXPECT_EQ(push.angularAcceleration[0], 0.0f);

    // A car that moves with the sample and sits where it is asks for nothing.
    GetNetworkPhysicsAccelerationMessageQueue().clear();
    // With the identity rotation the local velocity equals the world velocity, and 6/60 = 0.1 m
    // matches the sample's offset.
    car.localLinearVelocity = {0, 0, 6};
    CarSample moving = SampleAt({0, 0, 0.1f});
    moving.linearVelocity = {0, 0, 6};
    ApplyCarSample(moving, &car, nullptr);
    ASSERT_EQ(Pushes(), 1u);
    EXPECT_NEAR(GetNetworkPhysicsAccelerationMessageQueue().front()->linearAcceleration[2], 0.0f, 1e-3f);
}

TEST_F(RemoteCar, WritesClampedControlsWithOrWithoutACar)
{
    const std::shared_ptr<InputContext> controls = MakeCarControlContext();
    CarSample sample = SampleAt({9, 9, 9});
    // 1.2 clamps down to 1 and -0.5 up to 0, while 0.5 passes unchanged.
    sample.controls[0] = 1.2f;
    sample.controls[1] = -0.5f;
    sample.controls[2] = 0.5f;
    // Slightly below -1, so steering clamps to -1.
    sample.controls[3] = -128.0f / 127.0f;
    ApplyCarSample(sample, nullptr, controls.get());
    // A null car posts nothing at all.
    EXPECT_EQ(Snaps() + Pushes(), 0u);
    EXPECT_EQ(controls->GetActionValue(input_name::kAccelerate), 1.0f);
    EXPECT_EQ(controls->GetActionValue(input_name::kBoost), 0.0f);
    EXPECT_EQ(controls->GetActionValue(input_name::kBrake), 0.5f);
    EXPECT_EQ(controls->GetActionValue(input_name::kSteering), -1.0f);

    // Without a control channel only the car is corrected.
    ApplyCarSample(sample, &car, nullptr);
    // The sample at (9, 9, 9) lies about 15.6 m from the origin, so the car snaps.
    EXPECT_EQ(Snaps(), 1u);
}
