/*
 * Tests CameraShakeOffset. It must give no offset unless the level is above 0. The offset must be
 * perpendicular to the line of sight, with a length scaled by the level and capped at the full
 * level. It must change on every frame, and repeated calls with the same frame must give the same
 * result.
 */
#include "game/race/camera_shake_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

CameraState View(float3 eye, float3 target)
{
    CameraState state;
    state.eye = eye;
    state.target = target;
    return state;
}

TEST(CameraShakeOffset, NothingWithoutALevelAbove0)
{
    const CameraState state = View({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    // NaN fails the greater-than test, so it gives no offset, just as 0 and negative levels do.
    for (const float level : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
        for (uint32_t frame = 0; frame < 60; ++frame) {
            const float3 offset = CameraShakeOffset(state, level, frame);
            EXPECT_EQ(LengthSq(offset), 0.0f) << level << " frame " << frame;
        }
}

TEST(CameraShakeOffset, AcrossTheLineOfSightScaledByTheLevelUpToTheFullLevel)
{
    // The straight-down view and the eye-at-target view exercise the fallback axes: world x with
    // the axis across the sight, and world x and y.
    struct Case {
        const char* view;
        CameraState state;
    } const views[] = {
        {"chasing", View({0.0f, 5.0f, 0.0f}, {3.0f, 0.0f, 10.0f})},
        {"straight down", View({2.0f, 20.0f, 1.0f}, {2.0f, 0.0f, 1.0f})},
        {"eye at the target", View({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f})},
    };
    // Level 0.25 gives 0.25 × 0.2 = 0.05 m. Level 6 is capped at the full level of 1 and gives 0.2
    // m, the same as level 1.
    struct Level {
        float level;
        float length;
    } const levels[] = {{0.25f, 0.25f * kCameraShakeDistance}, {1.0f, kCameraShakeDistance}, {6.0f, kCameraShakeDistance}};
    for (const Case& c : views) {
        const float3 sight = c.state.target - c.state.eye;
        for (const Level& l : levels) {
            float3 previous{};
            for (uint32_t frame = 0; frame < 120; ++frame) {
                const float3 offset = CameraShakeOffset(c.state, l.level, frame);
                EXPECT_NEAR(Length(offset), l.length, 1e-5f) << c.view << " level " << l.level << " frame " << frame;
                EXPECT_NEAR(Dot(offset, sight), 0.0f, 1e-4f) << c.view << " frame " << frame;
                // Frame 0 is compared with a zero vector, which passes because every offset here
                // has a nonzero length.
                EXPECT_GT(LengthSq(offset - previous), 0.0f) << c.view << ": every frame jolts, frame " << frame;
                previous = offset;
            }
        }
    }
}

TEST(CameraShakeOffset, TheFrameCountAloneDecidesThePattern)
{
    const CameraState state = View({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    for (const uint32_t frame : {0u, 1u, 59u, 1000000u, 4000000000u}) {
        const float3 a = CameraShakeOffset(state, 0.5f, frame);
        const float3 b = CameraShakeOffset(state, 0.5f, frame);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_NEAR(Length(a), 0.5f * kCameraShakeDistance, 1e-5f) << frame;
    }
}

}  // namespace
