/*
 * Tests the start and race input pieces: the start lights' timing from each countdown camera, the
 * fly-by fade weight, the fly-by projection rebuilt from a depth projection, the pre-start rev
 * decision, and how car inputs are read from the CAR_CONTROL context. Most tests are tables of
 * cases, and each failure is tagged with the case's `why` or its input values.
 */
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/states/race_flow/car_input.h"
#include "game/states/race_flow/countdown_steps.h"
#include "game/states/race_flow/fly_by_steps.h"
#include "game/states/race_flow/race_input_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// One light change seen by RunCountdown: the tick it came on, the light value and whether it
// beeped. The defaulted == lets whole vectors of them be compared.
struct Light {
    int tick;
    int32_t light;
    bool beep;

    bool operator==(const Light&) const = default;
};

// The light changes of a countdown from the camera, one game tick of 1/60 s (summed in floats,
// as the game clock sums them) after another, and the tick it finished on.
std::pair<std::vector<Light>, int> RunCountdown(uint32_t camera, int ticks)
{
    StartLights lights;
    std::vector<Light> seen;
    // The clock is a float sum of 1/60 steps, so tick 60 lands near one second but not exactly;
    // the expected ticks in the cases hold for these rounded sums.
    float now = 0.0f;
    for (int tick = 0; tick < ticks; ++tick) {
        for (const StartLights::Change& change : lights.Update(now, camera))
            seen.push_back({tick, change.light, change.beep});
        // Finished is checked after the tick's changes are recorded, so the returned tick is the
        // one whose update ended the countdown; -1 means it never finished within `ticks`.
        if (lights.Finished())
            return {seen, tick};
        now += 1.0f / 60.0f;
    }
    return {seen, -1};
}

TEST(StartLights, ThreeLightsASecondApartThenGreenOnceAndTheEndASecondLater)
{
    struct Case {
        const char* why;
        uint32_t camera;
        std::vector<Light> lights;
        int finishedTick;
    };
    // From the first camera the lights come at ticks 0, 60 and 120 and the countdown ends at 180.
    // From the second camera it starts on the second light: green at 60, end at 120. Any other
    // camera gives kNoCountdownCamera without a beep at 0, then green at 60.
    const Case cases[] = {
        {"from the first forward camera", kCountDown3ForwardCameraId,
         {{0, kFirstLight, true}, {60, kSecondLight, true}, {120, kGreenLight, true}}, 180},
        {"the reverse camera counts as the first", kCountDown3ReverseCameraId,
         {{0, kFirstLight, true}, {60, kSecondLight, true}, {120, kGreenLight, true}}, 180},
        {"from the second camera", kCountDown2CameraId, {{0, kSecondLight, true}, {60, kGreenLight, true}}, 120},
        {"another camera still finishes", StringHash("SINGLE_PLAYER"),
         {{0, kNoCountdownCamera, false}, {60, kGreenLight, true}}, 120},
    };
    for (const Case& test : cases) {
        const auto [lights, finished] = RunCountdown(test.camera, 400);
        EXPECT_EQ(lights, test.lights) << test.why;
        EXPECT_EQ(finished, test.finishedTick) << test.why;
    }
}

TEST(StartLights, TheFirstStageEndsOnTheSecondCamera)
{
    StartLights lights;
    uint32_t camera = kCountDown3ForwardCameraId;
    // Update takes the camera by reference and switches it: after one second of clock the forward
    // camera has become the second-stage camera.
    lights.Update(0.0f, camera);
    EXPECT_EQ(camera, kCountDown3ForwardCameraId);
    lights.Update(1.0f, camera);
    EXPECT_EQ(camera, kCountDown2CameraId);
}

TEST(StartLights, AFrozenClockFreezesTheLights)
{
    StartLights lights;
    uint32_t camera = kCountDown3ForwardCameraId;
    // At 0.5 s one change comes out. With the clock held at 0.6 s, 300 more calls bring none, so
    // the lights follow the time passed in, not the number of calls.
    EXPECT_EQ(lights.Update(0.5f, camera).size(), 1u);
    for (int tick = 0; tick < 300; ++tick)
        EXPECT_TRUE(lights.Update(0.6f, camera).empty()) << "the paused game's clock stands still";
    EXPECT_FALSE(lights.Finished());
}

TEST(FlyByFadeWeight, FadesOverTheFirstAndLastStretches)
{
    struct Case {
        float t;
        float weight;
    };
    // With a length of 3, the weight falls from 1 to 0 over the first second (0.25 gives 0.75) and
    // stays 0 in the middle. It rises again over the last second (2.5 gives 0.5), back to 1 at 3.
    const Case cases[] = {{0.0f, 1.0f}, {0.25f, 0.75f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {2.0f, 0.0f}, {2.5f, 0.5f}, {3.0f, 1.0f}};
    for (const Case& test : cases)
        EXPECT_FLOAT_EQ(FlyByFadeWeight(test.t, 3), test.weight) << test.t;
}

// Builds a projection with only depth terms, z' = f/(f-n)·z - nf/(f-n) and w = z, so z'/w is 0 at
// near and 1 at far. The test expects FlyByProjection to read near and far back from these two
// entries.
mat4x4 DepthProjection(float nearDistance, float farDistance)
{
    mat4x4 projection = {};
    projection.m[2][2] = farDistance / (farDistance - nearDistance);
    projection.m[2][3] = -(nearDistance * farDistance) / (farDistance - nearDistance);
    projection.m[3][2] = 1.0f;
    return projection;
}

TEST(FlyByProjection, FortyFiveDegreesOnSixteenByNineOverTheRecoveredDepth)
{
    float nearDistance = 1.0f;
    float farDistance = 2.0f;
    // The near and far passed in are overwritten with 0.5 and 800 from the input. The result has a
    // 45° vertical field, h = 1/tan(22.5°) ≈ 2.414, and x scaled by 9/16 = 0.5625 for a 16:9 view.
    const mat4x4 projection = FlyByProjection(DepthProjection(0.5f, 800.0f), nearDistance, farDistance);
    const float h = 1.0f / std::tan(3.14159265f / 8.0f);
    EXPECT_NEAR(projection.m[1][1], h, 1e-5f);
    EXPECT_NEAR(projection.m[0][0], h * 0.5625f, 1e-5f);
    EXPECT_NEAR(nearDistance, 0.5f, 1e-3f);
    EXPECT_NEAR(farDistance, 800.0f, 0.5f);
    EXPECT_FLOAT_EQ(projection.m[3][2], 1.0f) << "w taken from z";
    EXPECT_FLOAT_EQ(projection.m[3][3], 0.0f);
}

TEST(FlyByProjection, AProjectionWithoutDepthKeepsThePreviousDistances)
{
    // An m[2][2] of 0 or 1 with m[2][3] of 0 gives no near or far to recover. The distances passed
    // in stay, and the rebuilt depth terms are still finite.
    for (const float depth : {0.0f, 1.0f}) {
        mat4x4 flat = {};
        flat.m[2][2] = depth;
        float nearDistance = 0.5f;
        float farDistance = 600.0f;
        const mat4x4 projection = FlyByProjection(flat, nearDistance, farDistance);
        EXPECT_EQ(nearDistance, 0.5f) << depth;
        EXPECT_EQ(farDistance, 600.0f) << depth;
        EXPECT_TRUE(std::isfinite(projection.m[2][2]) && std::isfinite(projection.m[2][3])) << depth;
    }
}

TEST(PreStartRev, AHumanRevsWhileThePedalIsDownAndAJumpForcesTheEvent)
{
    struct Case {
        float previous;
        float value;
        bool revving;
        bool forced;
    };
    // In these cases revving needs a new value of 0.3 or more, since 0.1 does not rev. Forced
    // comes with a jump of 0.8 or more either way; jumps of 0.2 and 0.5 are not forced.
    const Case cases[] = {
        {0.0f, 0.0f, false, false}, {0.5f, 0.0f, false, false}, {0.1f, 0.3f, true, false},
        {0.1f, 0.9f, true, true},   {0.9f, 0.1f, false, true},  {0.0f, 1.0f, true, true},
    };
    for (const Case& test : cases) {
        const PreStartRevStep::Rev rev = PreStartRevStep::HumanRev(test.value, test.previous);
        EXPECT_EQ(rev.revving, test.revving) << test.previous << " to " << test.value;
        EXPECT_EQ(rev.forced, test.forced) << test.previous << " to " << test.value;
    }
}

// Adds the race contexts to a fresh manager and sets the named actions on slot 0's CAR_CONTROL
// context.
std::shared_ptr<InputContext> CarControl(ControllerManager& controllers, std::initializer_list<std::pair<const char*, float>> values)
{
    AddRaceInputContexts(controllers);
    std::shared_ptr<InputContext> context = controllers.FindContext(0, input_name::kCarControl);
    for (const auto& [action, value] : values)
        context->SetInputValue(StringHash(action), value);
    return context;
}

TEST(ReadCarInputs, PlayersSchemesAndDriversPickTheirControls)
{
    struct Case {
        const char* why;
        std::initializer_list<std::pair<const char*, float>> values;
        bool human;
        bool several;
        uint32_t scheme;
        CarInputs expected;
    };
    // The CarInputs braces give steering, brake, accelerate, boost and drive demand in that order.
    // In the cases, drive demand is accelerate times 450, so 0.5 gives 225. A human with no
    // accelerator gets none, while the computer car here gets 0. Accelerators are summed and
    // capped: 0.75 plus 0.75 reads as 1. STEERING -0.5 reads as -0.25. Scheme 2 reads
    // ACCELERATE_KEY_SECONDARY's 0.5 and ignores ACCELERATE's 1.
    const Case cases[] = {
        {"one player: the pad", {{"ACCELERATE", 0.5f}, {"BRAKE", 0.25f}, {"STEERING", -0.5f}, {"BOOST", 1.0f}},
         true, false, 0, {-0.25f, 0.25f, 0.5f, 1.0f, 225.0f}},
        {"one player: the secondary accelerators, capped, and the pad brake",
         {{"ACCELERATE_SECONDARY", 0.75f}, {"ACCELERATE_KEY_SECONDARY", 0.75f}, {"BRAKE_PAD", 0.5f}},
         true, false, 0, {0.0f, 0.5f, 1.0f, 0.0f, 450.0f}},
        {"one player: right wins over left", {{"STEERING_LEFT", 1.0f}, {"STEERING_RIGHT_ALT", 1.0f}, {"STEERING", -0.3f}},
         true, false, 0, {1.0f, 0.0f, 0.0f, 0.0f, std::nullopt}},
        {"one player: boost from any of three", {{"BOOST_RB", 0.5f}, {"BOOST_SPACE", 0.75f}},
         true, false, 0, {0.0f, 0.0f, 0.0f, 1.0f, std::nullopt}},
        {"a computer car reads only the main controls",
         {{"ACCELERATE_SECONDARY", 1.0f}, {"BRAKE_PAD", 1.0f}, {"STEERING_LEFT", 1.0f}, {"STEERING", 0.5f}, {"BOOST_RB", 1.0f}},
         false, false, 0, {0.25f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"several players, scheme 0: the pad's two accelerators",
         {{"ACCELERATE", 0.5f}, {"ACCELERATE_SECONDARY", 0.75f}, {"BRAKE", 0.5f}, {"STEERING_LEFT_ALT", 1.0f}},
         true, true, 0, {0.0f, 0.5f, 1.0f, 0.0f, 450.0f}},
        {"several players, scheme 2: the keys",
         {{"ACCELERATE", 1.0f}, {"ACCELERATE_KEY_SECONDARY", 0.5f}, {"BRAKE_PAD", 0.25f}, {"STEERING_LEFT_ALT", 1.0f},
          {"BOOST_SPACE", 1.0f}, {"BOOST", 1.0f}},
         true, true, 2, {-1.0f, 0.25f, 0.5f, 1.0f, 225.0f}},
    };
    for (const Case& test : cases) {
        ControllerManager controllers;
        const auto context = CarControl(controllers, test.values);
        const CarInputs inputs = ReadCarInputs(context.get(), test.human, test.several, test.scheme, false);
        EXPECT_FLOAT_EQ(inputs.steering, test.expected.steering) << test.why;
        EXPECT_FLOAT_EQ(inputs.brake, test.expected.brake) << test.why;
        EXPECT_FLOAT_EQ(inputs.accelerate, test.expected.accelerate) << test.why;
        EXPECT_FLOAT_EQ(inputs.boost, test.expected.boost) << test.why;
        EXPECT_EQ(inputs.driveDemand, test.expected.driveDemand) << test.why;
    }
}

TEST(ReadCarInputs, ALockedSteeringLeavesHumansStraightAndAMissingContextReadsNothing)
{
    ControllerManager controllers;
    const auto context = CarControl(controllers, {{"STEERING", 1.0f}, {"STEERING_LEFT", 1.0f}});
    // A locked steering zeroes only a human's steering; a non-human still reads 1. A null context
    // reads all zeros and no drive demand.
    EXPECT_EQ(ReadCarInputs(context.get(), true, false, 0, true).steering, 0.0f);
    EXPECT_EQ(ReadCarInputs(context.get(), false, false, 0, true).steering, 1.0f) << "the race AI still steers";
    const CarInputs none = ReadCarInputs(nullptr, true, false, 0, false);
    EXPECT_EQ(none.accelerate + none.brake + none.steering + none.boost, 0.0f);
    EXPECT_FALSE(none.driveDemand.has_value());
}

}  // namespace
