/*
 * Google Test cases for the follow camera, WrapAngle, TurnTowards and LookAtCar. Each fixture
 * holds its own cCameraParameters, and the tests expect the camera to see changes made to it; the
 * expected numbers come from the default tuning (field of view 45 to 90 over a speed range of 32,
 * height 16, distance 12, split-screen multiplier 0.75).
 */
#include "game/race/follow_camera.h"

#include "engine/platform/main_target/main_target.h"
#include "game/race/camera_parameters.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// One frame at 60 frames per second.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;

// A car at the position, heading along +z at the speed.
class FollowedCar {
public:
    explicit FollowedCar(float speed, float3 position = {})
    {
        std::memcpy(spatial, &position, sizeof(position));
        vehicle.forwardAxis = {0.0f, 0.0f, 1.0f};
        vehicle.linearVelocity = {0.0f, 0.0f, speed};
        body.spatialRecord = spatial;
        body.vehicleRecord = &vehicle;
    }

    // Raw spatial record; only its first 12 bytes, the position, are read.
    uint8_t spatial[48] = {};
    VehicleComponentData vehicle;
    CarBody body;
};

class FollowCameraTest : public testing::Test {
protected:
    cCameraParameters parameters;
    FollowCamera camera;
    CameraState state;
};

// At speed 16 the field of view is halfway between 45 and 90; at 100 the speed fraction is clamped
// to 1, giving 90.
TEST_F(FollowCameraTest, FieldOfViewRisesWithSpeedThroughTheFilter)
{
    struct Case {
        float speed;
        float firstFov;
    } const cases[] = {{0.0f, 45.0f}, {16.0f, 67.5f}, {32.0f, 90.0f}, {100.0f, 90.0f}};
    for (const Case& c : cases) {
        // A fresh camera for each case makes every Follow a first frame, so no filtering applies.
        FollowCamera fresh;
        FollowedCar car(c.speed);
        fresh.BlendParameters(car.body, 0.0f);
        fresh.Follow(car.body, kDt, state);
        EXPECT_FLOAT_EQ(state.fov, c.firstFov) << "speed " << c.speed;
    }

    FollowedCar car(0.0f);
    camera.BlendParameters(car.body, 0.0f);
    camera.Follow(car.body, kDt, state);
    car.vehicle.linearVelocity = {0.0f, 0.0f, 32.0f};
    camera.Follow(car.body, kDt, state);
    // The second frame only moves 2 percent of the way towards the new target of 90.
    EXPECT_FLOAT_EQ(state.fov, 0.98f * 45.0f + 0.02f * 90.0f) << "one filtered frame towards 90";
}

TEST_F(FollowCameraTest, FirstFrameSitsBehindAndAboveTheCarLookingAtIt)
{
    FollowedCar car(0.0f, {10.0f, 0.0f, 20.0f});
    camera.BlendParameters(car.body, 0.0f);
    camera.Follow(car.body, kDt, state);
    EXPECT_EQ(state.empty, 0);
    EXPECT_FLOAT_EQ(state.eye.x, 10.0f);
    EXPECT_FLOAT_EQ(state.eye.y, 16.0f);
    // Twelve units behind the car at z = 20 and 16 units above the ground.
    EXPECT_FLOAT_EQ(state.eye.z, 8.0f);
    EXPECT_FLOAT_EQ(state.target.z, 20.0f);
    EXPECT_FLOAT_EQ(state.subject.x, 10.0f);
    // The expected distance is from the eye a default CameraState holds, not from the eye just
    // computed.
    EXPECT_NEAR(state.focusDistance, 0.6f * std::sqrt(100.0f + 10000.0f + 400.0f), 1e-3f)
        << "from the eye the state held before";
    EXPECT_NEAR(Length(state.forward), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(state.forward, state.up), 0.0f, 1e-5f);
    // Follow stores the output as the saved state of player 0.
    EXPECT_EQ(camera.SavedState(0).eye.z, state.eye.z);
}

TEST_F(FollowCameraTest, TurnIsLimitedInSpeedAndAccelerationAndSettlesOnTheGoal)
{
    float heading = 0.0f;
    float velocity = 0.0f;
    // A goal just under half a turn away forces a long turn that reaches the speed cap of 2 before
    // braking.
    const float goal = kPi - 0.01f;
    float maxSeen = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        const float before = velocity;
        TurnTowards(heading, velocity, goal, 2.0f, 2.0f, kDt);
        ASSERT_LE(std::fabs(velocity), 2.0f) << "frame " << frame;
        // Each frame may change the velocity by at most accel x dt, plus a rounding tolerance.
        ASSERT_LE(std::fabs(velocity - before), 2.0f * kDt + 1e-4f) << "frame " << frame;
        maxSeen = std::max(maxSeen, std::fabs(velocity));
    }
    EXPECT_GT(maxSeen, 1.5f) << "it did speed up";
    EXPECT_NEAR(heading, goal, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 0.05f) << "what is left of the speed is a rounding's worth";
}

TEST_F(FollowCameraTest, WrapAngleBringsAnglesIntoHalfATurnEachWay)
{
    struct Case {
        float in, out;
    } const cases[] = {{0.0f, 0.0f}, {3.0f * kPi / 2.0f, -kPi / 2.0f}, {-3.0f * kPi / 2.0f, kPi / 2.0f},
                       {5.0f * kPi / 2.0f, kPi / 2.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(WrapAngle(c.in), c.out, 1e-5f) << c.in;
}

TEST_F(FollowCameraTest, TwoViewportsAloneNarrowTheFieldOfView)
{
    cMainTarget target;
    struct Case {
        int32_t views;
        float fov;
    } const cases[] = {{1, 45.0f}, {2, 45.0f * 0.75f}, {3, 45.0f}, {4, 45.0f}};
    for (const Case& c : cases) {
        // The local target is the one the camera reads; every case changes its view count before a
        // fresh first frame.
        target.ViewCount = c.views;
        FollowCamera fresh;
        FollowedCar car(0.0f);
        fresh.BlendParameters(car.body, 0.0f);
        fresh.Follow(car.body, kDt, state);
        EXPECT_FLOAT_EQ(state.fov, c.fov) << c.views << " views";
    }
}

TEST_F(FollowCameraTest, FinishSetBlendsInBySmoothstepFromTheTakeOver)
{
    parameters.FinishCameraHeight = 26.0f;
    FollowedCar car(0.0f);
    // A player-controlled car gives b = 0 and leaves finishTime at its unset value of -1.
    camera.BlendParameters(car.body, 5.0f);
    EXPECT_FLOAT_EQ(camera.GetTuning().height, 16.0f) << "a player's car keeps the normal set";
    EXPECT_FLOAT_EQ(car.body.finishTime, -1.0f);

    car.body.aiControlled = 1;
    struct Case {
        float now;
        float height;
        float offsetDegrees;
    } const cases[] = {{10.0f, 16.0f, 0.0f}, {11.0f, 21.0f, 90.0f}, {11.5f, 16.0f + 10.0f * 0.84375f, 180.0f * 0.84375f},
                       {12.0f, 26.0f, 180.0f}, {40.0f, 26.0f, 180.0f}};
    for (const Case& c : cases) {
        camera.BlendParameters(car.body, c.now);
        // finishTime is set by the first call after the take-over and stays 10 for every later
        // call.
        EXPECT_FLOAT_EQ(car.body.finishTime, 10.0f) << "set on the first frame after the take-over";
        EXPECT_NEAR(camera.GetTuning().height, c.height, 1e-4f) << c.now;
        EXPECT_NEAR(camera.GetTuning().directionOffset, c.offsetDegrees * kPi / 180.0f, 1e-4f) << c.now;
    }

    // With no transition time, b is 1 at once, even at the take-over moment.
    parameters.CameraTransitionTime = 0.0f;
    camera.BlendParameters(car.body, 10.0f);
    EXPECT_FLOAT_EQ(camera.GetTuning().height, 26.0f) << "no transition time: the finish set at once";
}

TEST_F(FollowCameraTest, AlternateViewSwitchesPerPlayerAndEndsAtTheFinish)
{
    FollowedCar car(0.0f);
    parameters.alternateViewPlayer0 = true;
    // Player 0 is switched through the parameters and player 2 through the static switch array.
    cCameraParameters::AlternateViewSwitches()[2] = true;
    FollowCamera player2(2);
    camera.BlendParameters(car.body, 0.0f);
    player2.BlendParameters(car.body, 0.0f);
    EXPECT_TRUE(camera.AlternateView());
    EXPECT_TRUE(player2.AlternateView());

    car.body.aiControlled = 1;
    camera.BlendParameters(car.body, 0.0f);
    EXPECT_FALSE(camera.AlternateView());
    // The AI take-over cancels the alternate view and jumps to the full finish offset of half a
    // turn.
    EXPECT_NEAR(camera.GetTuning().directionOffset, kPi, 1e-5f) << "straight to the finish offset";
    // The switch array is static and outlives the test, so it is reset here.
    cCameraParameters::AlternateViewSwitches()[2] = false;
}

TEST_F(FollowCameraTest, PlayerWithoutCarKeepsItsLastCameraOrNothing)
{
    CameraState untouched;
    camera.Update(untouched);
    // Without a lookup no car is found, and with nothing saved Update leaves the default state,
    // whose empty flag is 1, as it is.
    EXPECT_EQ(untouched.empty, 1) << "no car and nothing saved: the state is left alone";

    // The captureless lambda converts to the lookup's function pointer; it never finds a body.
    FollowCamera::SetCarLookup([](uint32_t) { return FollowCamera::Car{}; });
    FollowedCar car(0.0f, {1.0f, 2.0f, 3.0f});
    camera.BlendParameters(car.body, 0.0f);
    camera.Follow(car.body, kDt, state);
    CameraState later;
    // The frame saved by Follow above is replayed.
    camera.Update(later);
    EXPECT_EQ(later.empty, 0);
    EXPECT_FLOAT_EQ(later.eye.y, state.eye.y);
    // The lookup is static, so it is cleared for the following tests.
    FollowCamera::SetCarLookup(nullptr);
}

TEST(LookAtCar, ZeroLengthDirectionsBecomeZeroVectors)
{
    CameraState state;
    state.eye = {0.0f, 5.0f, 0.0f};
    const float3 below = {0.0f, 0.0f, 0.0f};
    LookAtCar(state, &below);
    // An eye straight above the point faces straight down; the test expects zero side and up
    // vectors for that direction.
    EXPECT_FLOAT_EQ(state.forward.y, -1.0f);
    EXPECT_EQ(state.side.x, 0.0f) << "straight down has no side";
    EXPECT_EQ(state.up.y, 0.0f);

    state.eye = {};
    LookAtCar(state, nullptr);
    // With the eye at the origin and no point, the test expects a zero forward vector.
    EXPECT_EQ(LengthSq(state.forward), 0.0f) << "the eye at the origin, no point: nothing to face";
}

}  // namespace
