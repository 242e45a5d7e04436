/*
 * Seeds the generator and checks that 100000 values stay in 0..kStandardRandMax and reach near the
 * top. It then reseeds and expects the same first eight values.
 */
#include "host/win32/standard_rand.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

TEST(StandardRandTest, StaysWithinFifteenBitsAndRepeatsFromItsSeed)
{
    SeedStandardRand(12345);
    std::vector<int32_t> first;
    int32_t largest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int32_t value = StandardRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kStandardRandMax);
        largest = std::max(largest, value);
        if (i < 8)
            first.push_back(value);
    }
    // A maximum within 64 of the top shows the 15-bit mask does not cut the range short.
    EXPECT_GT(largest, kStandardRandMax - 64) << "the whole range is used";
    SeedStandardRand(12345);
    for (int32_t value : first)
        EXPECT_EQ(StandardRand(), value);
}
