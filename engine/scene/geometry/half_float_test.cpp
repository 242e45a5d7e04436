/*
 * Checks FloatToHalf against a table of values and expected halves, covering signed zeros,
 * clamping, truncation, subnormals and infinities. It then checks HalfToFloat's exact values and
 * signs, and finally that every non-NaN half survives a trip to float and back. The reason string
 * in each table row is streamed into the failure message to name the failing case.
 */
#include "engine/scene/geometry/half_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(HalfFloat, ConvertsByTruncationAndClampsWhatTheHalfRangeCannotHold)
{
    struct Case {
        float value;
        uint16_t half;
        const char* why;
    };
    // 65519 keeps exponent 142, so it takes the normal path, and truncating its low mantissa bits
    // gives 0x7BFF rather than infinity.
    const Case cases[] = {
        {1.0f, 0x3C00, "one"},
        {-2.0f, 0xC000, "minus two"},
        {0.5f, 0x3800, "a half"},
        {0.0f, 0x0000, "zero"},
        {-0.0f, 0x8000, "negative zero keeps its sign"},
        {65504.0f, 0x7BFF, "the largest half"},
        {65519.0f, 0x7BFF, "just above the largest half truncates down to it"},
        {1.5001f, 0x3E00, "1.5 plus a bit below the half's precision is truncated"},
        {6.103515625e-5f, 0x0400, "the smallest normal half"},
        {1e10f, 0x7BFF, "beyond the range: the largest half"},
        {-1e10f, 0xFBFF, "beyond the range, negative: the largest negative half"},
        {1e-6f, 0x0010, "a subnormal half, truncated"},
        {5.9604645e-8f, 0x0001, "the smallest subnormal"},
        {1e-9f, 0x0000, "below the smallest subnormal: zero"},
        {-1e-9f, 0x8000, "below the smallest subnormal, negative: negative zero"},
        {std::numeric_limits<float>::infinity(), 0x7C00, "infinity"},
        {-std::numeric_limits<float>::infinity(), 0xFC00, "negative infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.why;
    // NaN payload bits are not fixed, so only an all-ones exponent and a nonzero mantissa are
    // required.
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
    EXPECT_NE(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x03FF, 0) << "NaN stays NaN";
}

TEST(HalfFloat, NormalHalvesReadBackExactly)
{
    for (uint16_t half : {0x3C00, 0xC000, 0x3800, 0x7BFF, 0xFBFF, 0x0400, 0x0000, 0x8000})
        EXPECT_EQ(FloatToHalf(HalfToFloat(half)), half) << std::hex << half;
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0xC000), -2.0f);
}

TEST(HalfFloat, EveryHalfReadsBackItsValueAndWhatFloatToHalfWrites)
{
    struct Case {
        uint16_t half;
        float value;
        const char* why;
    };
    const Case cases[] = {
        {0x7BFF, 65504.0f, "the largest half"},
        {0xFBFF, -65504.0f, "the largest negative half"},
        {0x7C00, std::numeric_limits<float>::infinity(), "infinity"},
        {0xFC00, -std::numeric_limits<float>::infinity(), "negative infinity"},
        {0x0010, 16.0f * 5.9604645e-8f, "a subnormal: 16 x 2^-24, about 9.5e-7"},
        {0x0001, 5.9604645e-8f, "the smallest subnormal"},
        {0x83FF, -1023.0f * 5.9604645e-8f, "the largest negative subnormal"},
        {0x0400, 6.103515625e-5f, "the smallest normal"},
        {0x8000, -0.0f, "negative zero"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HalfToFloat(c.half), c.value) << c.why;
        // EXPECT_EQ counts -0.0 equal to 0.0, so the sign is compared separately.
        EXPECT_EQ(std::signbit(HalfToFloat(c.half)), std::signbit(c.value)) << c.why;
    }
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    // The counter is 32-bit because a uint16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (uint32_t half = 0; half <= 0xFFFF; ++half) {
        // NaNs come back as the fixed half NaN rather than their own payload, so they cannot
        // round-trip.
        if ((half & 0x7C00) == 0x7C00 && (half & 0x3FF) != 0)
            continue;   // NaNs
        EXPECT_EQ(FloatToHalf(HalfToFloat(uint16_t(half))), half) << std::hex << half;
    }
}
