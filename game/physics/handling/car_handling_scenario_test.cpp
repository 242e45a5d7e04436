// The whole race tick on the physics stand-in, at 60 Hz: the car handling, the physics system's
// update (synchronisation, forces, the step) and the post-step pass, for one car on a cooked
// flat track with two walls, a cone, a tyre and a water barrel in their own lanes. The car's
// frame is right-handed with y up and z forward, so its right side is -x.

#include "game/physics/handling/race_track_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace race_track;

// Lanes, spawn x of the car.
constexpr float kOpenLane = 0.0f, kConeLane = -6.0f, kWaterLane = 6.0f;
constexpr float kPropZ = 15.0f, kWallZ = 50.0f;

// A flat track with a wall across it ahead and one along its right side, and a cone, a tyre
// and a water barrel in their own lanes.
class ScenarioTrack : public Track {
public:
    explicit ScenarioTrack(float lane, float start = 0.0f) : Track(Layout(), Spawn(lane, start)) {}

private:
    static race_track::Layout Layout()
    {
        race_track::Layout layout;
        layout.groundHalfSize = 200.0f;
        layout.walls = {{-25, kWallZ, 25, kWallZ}, {-25, -10, -25, kWallZ}};
        layout.props = true;
        layout.cone = {kConeLane, 0.0f, kPropZ};
        layout.tyre = {-12.0f, 0.0f, kPropZ};
        layout.water = {kWaterLane, 0.0f, kPropZ};
        return layout;
    }
};

TEST(RaceTickScenario, DroppedOnItsWheelsTheCarSettlesWithinASecondWithoutBouncing)
{
    ScenarioTrack track(kOpenLane);   // dropped from 0.5 m and run for 1 s
    EXPECT_LT(std::fabs(track.Velocity().y), 0.02f);
    EXPECT_TRUE(track.AllWheelsDown());
    const float height = track.Position().y;
    float highest = height, lowest = height;
    for (int t = 0; t < 60; ++t) {
        track.Run(1);
        highest = std::max(highest, track.Position().y);
        lowest = std::min(lowest, track.Position().y);
    }
    EXPECT_LT(highest - lowest, 0.005f) << "at rest";
}

TEST(RaceTickScenario, FullThrottleForThreeSecondsReachesItsSpeedUprightOnFourWheels)
{
    ScenarioTrack track(kOpenLane);
    track.car->control.accelerate = 1.0f;
    track.Run(180);
    // About 7 m/s² from the handling's drive at first, easing towards the top speed of 30 m/s.
    EXPECT_GT(track.vehicle.linearVelocity.z, 15.0f);
    EXPECT_LT(track.vehicle.linearVelocity.z, 20.0f);
    EXPECT_LT(std::fabs(track.vehicle.linearVelocity.x), 0.5f);
    EXPECT_TRUE(track.AllWheelsDown());
    EXPECT_GT(track.vehicle.upAxis.y, 0.99f);
    EXPECT_GT(track.vehicle.forwardAxis.z, 0.99f) << "straight on";
    EXPECT_EQ(GetHealthChangeMessageQueue().size(), 0u);
}

TEST(RaceTickScenario, SteeringTurnsTheCarTowardsItsSide)
{
    for (const float steering : {1.0f, -1.0f}) {
        SCOPED_TRACE(steering > 0 ? "right" : "left");
        ScenarioTrack track(kOpenLane);
        track.car->control.accelerate = 1.0f;
        track.Run(120);
        track.car->control.steering = steering;
        track.Run(60);
        EXPECT_LT(track.vehicle.forwardAxis.x * steering, -0.3f) << "heading towards the side";
        EXPECT_LT(track.Position().x * steering, -1.0f);
        EXPECT_TRUE(track.AllWheelsDown());
    }
}

TEST(RaceTickScenario, BrakingStopsTheCarThenHoldingTheBrakeReverses)
{
    ScenarioTrack track(kOpenLane);
    track.car->control.accelerate = 1.0f;
    track.Run(120);
    EXPECT_GT(track.vehicle.linearVelocity.z, 10.0f);
    track.car->control.accelerate = 0.0f;
    track.car->control.brake = 1.0f;
    EXPECT_TRUE(track.RunUntil(180, [&] { return track.vehicle.linearVelocity.z < 1.0f; })) << "the brake slows it within 3 s";
    EXPECT_FALSE(track.vehicle.reverseEngaged);
    // Below 1 m/s only the reverse force, once engaged, slows it.
    EXPECT_TRUE(track.RunUntil(90, [&] { return track.vehicle.linearVelocity.z < 0.1f; })) << "and it stops";
    track.Run(120);
    EXPECT_TRUE(track.vehicle.reverseEngaged);
    EXPECT_LT(track.vehicle.linearVelocity.z, -1.0f) << "backwards after the brake was held";
}

TEST(RaceTickScenario, DrivingThroughAConeKnocksItWithoutHarm)
{
    ScenarioTrack track(kConeLane);
    track.car->control.accelerate = 1.0f;
    EXPECT_TRUE(track.RunUntil(300, [&] { return track.cone->fadeTimer > 0.0f; }));
    EXPECT_EQ(track.cone->fadeTimer, 8.0f);
    track.Run(30);
    EXPECT_EQ(GetHealthChangeMessageQueue().size(), 0u) << "cones do no damage";
}

TEST(RaceTickScenario, HittingTheWallCostsHealthOnce)
{
    ScenarioTrack track(kOpenLane, kWallZ - 12.0f);
    track.car->control.accelerate = 1.0f;
    EXPECT_TRUE(track.RunUntil(300, [&] { return track.HealthChanges(HealthChangeMessage::kWall) > 0; }));
    track.car->control.accelerate = 0.0f;
    track.car->control.brake = 0.5f;
    track.Run(60);
    EXPECT_EQ(track.HealthChanges(HealthChangeMessage::kWall), 1);
    EXPECT_GT(track.Position().z, kWallZ - 4.0f);
}

TEST(RaceTickScenario, TheWaterBarrelBurstsAndTheCarEntersItsSpill)
{
    ScenarioTrack track(kWaterLane);
    track.car->control.accelerate = 1.0f;
    const auto posted = [] {
        std::vector<std::pair<uint32_t, int32_t>> messages;
        for (const auto& m : GetWaterBarrelChangeMessageQueue())
            messages.emplace_back(m->id, m->state);
        return messages;
    };
    EXPECT_TRUE(track.RunUntil(300, [&] { return posted().size() >= 2; }));
    const std::vector<std::pair<uint32_t, int32_t>> expected = {{kWater, 0}, {kCar, 1}};
    EXPECT_EQ(posted(), expected);
}

TEST(RaceTickScenario, TwoRunsGiveByteIdenticalCarPoses)
{
    const auto drive = [] {
        std::vector<mat4x4> poses;
        ScenarioTrack track(kConeLane);
        const struct {
            float accelerate, brake, steering;
            int ticks;
        } script[] = {{1, 0, 0, 90}, {1, 0, -0.6f, 30}, {1, 0, 0.4f, 60}, {0, 1, 0, 90}, {0, 1, 0, 60}};
        for (const auto& step : script) {
            track.car->control.accelerate = step.accelerate;
            track.car->control.brake = step.brake;
            track.car->control.steering = step.steering;
            for (int t = 0; t < step.ticks; ++t) {
                track.Run(1);
                poses.push_back(track.Pose());
            }
        }
        return poses;
    };
    const std::vector<mat4x4> first = drive();
    const std::vector<mat4x4> second = drive();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(mat4x4)), 0);
}

}  // namespace
