/*
 * Tests the spline arrays through their public methods. Float, vector and colour evaluation is
 * checked at and beyond the ends, inside segments, at steps and for NaN times. RescaleToLength is
 * checked for its effect on times, tangents and key counts, including that a rescaled curve still
 * gives the same values at mapped times. Expected numbers are worked by hand from the Hermite
 * basis.
 */
#include "engine/core/math/spline_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Builds an array by pushing each key in order, failing the test if any push is refused.
template <typename Array>
Array Keys(const std::vector<typename Array::value_type>& keys)
{
    Array array;
    for (const auto& key : keys)
        EXPECT_TRUE(array.PushBack(key));
    return array;
}

TEST(SplineArrayFloat, EvaluatesHermiteBetweenKeysAndHoldsTheEnds)
{
    // flat rises from 0 to 10 over 2 s with zero tangents, and sloped leaves its start with slope
    // 1. three has segments of 1 s and 2 s, and step has two keys at time 1.
    const std::vector<cSplineKeyFloat> flat = {{0, 0, 0}, {2, 10, 0}};
    const std::vector<cSplineKeyFloat> sloped = {{0, 0, 1}, {2, 0, 0}};
    const std::vector<cSplineKeyFloat> three = {{0, 0, 0}, {1, 10, 0}, {3, 30, 0}};
    const std::vector<cSplineKeyFloat> step = {{0, 0, 0}, {1, 0, 0}, {1, 10, 0}, {2, 10, 0}};
    const struct {
        std::vector<cSplineKeyFloat> keys;
        float time, expected;
        const char* why;
    } cases[] = {
        {{}, 1, 0, "no keys give 0"},
        {{{5, 7, 3}}, -100, 7, "one key holds everywhere"},
        {{{5, 7, 3}}, 100, 7, "one key holds everywhere"},
        {flat, 1, 5, "midway with flat tangents"},
        {flat, 3, 10, "after the last key"},
        {flat, -1, 0, "before the first key"},
        {flat, 0, 0, "at the first key"},
        {flat, 2, 10, "at the last key"},
        {flat, 0.5f, 1.5625f, "ease in: 10 (3u^2 - 2u^3) at u = 1/4"},
        {sloped, 1, 0.25f, "tangent is per second: 2 s x 1/s x h10(1/2)"},
        {three, 1, 10, "at an inner key"},
        {three, 2, 20, "second segment"},
        {three, 0.5f, 5, "first segment"},
        {flat, std::nanf(""), 0, "a NaN time holds the first key"},
        {step, 0.5f, 0, "before a step"},
        {step, 1, 10, "at a step the later key wins; no zero-length segment"},
        {step, 1.5f, 10, "after a step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case builds a fresh array; EXPECT_FLOAT_EQ allows a difference of up to 4 units in
        // the last place.
        EXPECT_FLOAT_EQ(Keys<cSplineArrayFloat>(c.keys).Evaluate(c.time), c.expected);
    }
}

TEST(SplineArrayFloat, VectorKeysInterpolateEachComponent)
{
    // At t = 1, u = 1/2 and d = 2, so each result is the mean of the two values plus 2 * 0.125 *
    // (m0 - m1). For curve2 that is (1, 2) + 0.25 * (1, 1) = (1.25, 2.25).
    const auto curve2 = Keys<cSplineArrayFloat2>({{0, {0, 4}, {1, 0}}, {2, {2, 0}, {0, -1}}});
    const auto curve3 =
        Keys<cSplineArrayFloat3>({{0, {0, 0, 0}, {1, 2, 3}}, {2, {2, 4, 6}, {0, 0, 0}}});
    const struct {
        float time;
        float2 expected2;
        float3 expected3;
        const char* why;
    } cases[] = {
        {1, {1.25f, 2.25f}, {1.25f, 2.5f, 3.75f}, "midway: values halved plus 2 s x tangents / 8"},
        {-1, {0, 4}, {0, 0, 0}, "before the range"},
        {9, {2, 0}, {2, 4, 6}, "after the range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const float2 v2 = curve2.Evaluate(c.time);
        EXPECT_FLOAT_EQ(v2.x, c.expected2.x);
        EXPECT_FLOAT_EQ(v2.y, c.expected2.y);
        const float3 v3 = curve3.Evaluate(c.time);
        EXPECT_FLOAT_EQ(v3.x, c.expected3.x);
        EXPECT_FLOAT_EQ(v3.y, c.expected3.y);
        EXPECT_FLOAT_EQ(v3.z, c.expected3.z);
    }
    // Default-constructed, and so empty, arrays give 0 in every component.
    const float2 empty2 = cSplineArrayFloat2().Evaluate(1);
    const float3 empty3 = cSplineArrayFloat3().Evaluate(1);
    EXPECT_TRUE(empty2.x == 0 && empty2.y == 0);
    EXPECT_TRUE(empty3.x == 0 && empty3.y == 0 && empty3.z == 0);
}

TEST(SplineArrayColor, EvaluatesChannelsRoundedAndClamped)
{
    // Channel 0 runs from 0 to 255 and channel 3 stays at 255, so midway the Hermite sum is 127.5,
    // which rounds to 128.
    const cColor a{{0, 100, 200, 255}};
    const cColor b{{255, 0, 100, 255}};
    // In the clamp case, channel 1 is 50 - 125 = -75 and channel 3 is 255 + 125 = 380 before
    // clamping.
    const struct {
        std::vector<cSplineKeyColor> keys;
        float time;
        cColor expected;
        const char* why;
    } cases[] = {
        {{}, 0, {{255, 255, 255, 255}}, "no keys give all channels 255"},
        {{{3, {{1, 2, 3, 4}}, {50, 50, 50, 50}}}, -5, {{1, 2, 3, 4}}, "one key holds before"},
        {{{3, {{1, 2, 3, 4}}, {50, 50, 50, 50}}}, 3, {{1, 2, 3, 4}}, "one key holds at"},
        {{{3, {{1, 2, 3, 4}}, {50, 50, 50, 50}}}, 99, {{1, 2, 3, 4}}, "one key holds after"},
        {{{0, a, {}}, {1, b, {}}}, 0.5f, {{128, 50, 150, 255}}, "midway, rounded to nearest"},
        {{{0, a, {}}, {1, b, {}}}, 2, b, "after the last key"},
        {{{0, a, {100, 0, 0, 0}}, {4, b, {}}}, 2, {{140, 50, 150, 255}},
         "tangent per segment: 127.5 + 100/8, not scaled by the 4 s duration"},
        {{{0, a, {0, -1000, 0, 1000}}, {1, b, {}}}, 0.5f, {{128, 0, 150, 255}},
         "clamped below 0 and above 255"},
        {{{0, a, {1e30f, -1e30f, std::nanf(""), 0}}, {1, b, {}}}, 0.5f, {{255, 0, 0, 255}},
         "huge values clamp; a NaN channel gives 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const cColor v = Keys<cSplineArrayColor>(c.keys).Evaluate(c.time);
        // Compared as int so that a mismatch prints as a number.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(int{v.channel[i]}, int{c.expected.channel[i]}) << "channel " << i;
    }
}

TEST(SplineArrayFloat, RescaleToLengthMapsTimesAndTangents)
{
    // In the three-key case the span 1 .. 5 becomes 0 .. 8, a stretch of 2, so times go to 0, 2
    // and 8 and the tangents halve to 0.5, 0 and 1.5. In the no-span case both keys sit at 2, so
    // the tangents stay and only the end times move.
    const struct {
        std::vector<cSplineKeyFloat> keys;
        float length;
        std::vector<cSplineKeyFloat> expected;
        const char* why;
    } cases[] = {
        {{}, 4, {}, "no keys: nothing"},
        {{{1, 7, 2}}, 4, {{0, 7, 2}, {4, 7, 2}}, "a single key is doubled and spans 0 .. length"},
        {{{0, 1, 3}, {4, 2, 5}}, 4, {{0, 1, 3}, {4, 2, 5}}, "already 0 .. length: unchanged"},
        {{{1, 1, 2}, {3, 2, 4}}, 4, {{0, 1, 1}, {4, 2, 2}}, "twice as long: tangents halved"},
        {{{1, 0, 1}, {2, 5, 0}, {5, 9, 3}}, 8, {{0, 0, 0.5f}, {2, 5, 0}, {8, 9, 1.5f}},
         "inner keys keep their proportion"},
        {{{2, 3, 1}, {2, 4, 1}}, 6, {{0, 3, 1}, {6, 4, 1}}, "no span: only the ends are set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto curve = Keys<cSplineArrayFloat>(c.keys);
        EXPECT_TRUE(curve.RescaleToLength(c.length));
        // ASSERT ends the case before the loop below could index past the shorter of the two
        // arrays.
        ASSERT_EQ(curve.Count(), static_cast<int32_t>(c.expected.size()));
        for (int32_t i = 0; i < curve.Count(); ++i) {
            EXPECT_FLOAT_EQ(curve[i].time, c.expected[i].time) << "key " << i;
            EXPECT_FLOAT_EQ(curve[i].value, c.expected[i].value) << "key " << i;
            EXPECT_FLOAT_EQ(curve[i].tangent, c.expected[i].tangent) << "key " << i;
        }
    }
}

TEST(SplineArrayFloat, RescaledCurveKeepsItsShape)
{
    const auto original = Keys<cSplineArrayFloat3>(
        {{1, {0, 1, 2}, {1, -2, 0.5f}}, {2, {3, 0, 1}, {0, 4, -1}}, {4, {-1, 2, 5}, {2, 0, 0}}});
    // A copy, so original keeps its key times 1 .. 4 for comparison.
    auto rescaled = original;
    ASSERT_TRUE(rescaled.RescaleToLength(1.5f));
    // Steps of 0.125 are exact in binary, so t lands exactly on the keys at 1, 2 and 4 and the
    // loop reaches 4.
    for (float t = 1; t <= 4; t += 0.125f) {
        const float3 before = original.Evaluate(t);
        // The span 1 .. 4 maps onto 0 .. 1.5, so time t of the original corresponds to (t - 1) *
        // 1.5 / 3.
        const float3 after = rescaled.Evaluate((t - 1) * 1.5f / 3);
        EXPECT_NEAR(after.x, before.x, 1e-5f) << "at " << t;
        EXPECT_NEAR(after.y, before.y, 1e-5f) << "at " << t;
        EXPECT_NEAR(after.z, before.z, 1e-5f) << "at " << t;
    }

    auto curve2 = Keys<cSplineArrayFloat2>({{2, {1, 2}, {4, 8}}, {6, {3, 4}, {2, 2}}});
    // The span 2 .. 6 shrinks to 0 .. 2, so tangents double: (4, 8) becomes (8, 16) and (2, 2)
    // becomes (4, 4).
    ASSERT_TRUE(curve2.RescaleToLength(2));
    EXPECT_FLOAT_EQ(curve2[0].tangent.x, 8);
    EXPECT_FLOAT_EQ(curve2[1].tangent.y, 4);
}

TEST(SplineArrayColor, RescaleToLengthScalesChannelTangentsToo)
{
    auto curve = Keys<cSplineArrayColor>({{1, {{10, 20, 30, 40}}, {4, 8, -4, 0}},
                                          {3, {{50, 60, 70, 80}}, {2, 2, 2, 2}}});
    // The span 1 .. 3 shrinks to 0 .. 1, so every channel tangent doubles while the colours stay
    // as they were.
    ASSERT_TRUE(curve.RescaleToLength(1));
    const cSplineKeyColor expected[] = {{0, {{10, 20, 30, 40}}, {8, 16, -8, 0}},
                                        {1, {{50, 60, 70, 80}}, {4, 4, 4, 4}}};
    ASSERT_EQ(curve.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(curve[i].time, expected[i].time);
        EXPECT_TRUE(curve[i].color == expected[i].color);
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(curve[i].tangent[c], expected[i].tangent[c]) << "key " << i;
    }

    auto single = Keys<cSplineArrayColor>({{2, {{1, 2, 3, 4}}, {}}});
    // The single key at time 2 is doubled, and the two copies end up at 0 and 5 with the same
    // colour.
    ASSERT_TRUE(single.RescaleToLength(5));
    ASSERT_EQ(single.Count(), 2);
    EXPECT_EQ(single[0].time, 0);
    EXPECT_EQ(single[1].time, 5);
    EXPECT_TRUE(single[1].color == (cColor{{1, 2, 3, 4}}));
}

}  // namespace
