/*
 * Checks Pick on fresh tables for a few machine shapes.
 */
#include "engine/core/app/thread_placement.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ThreadPlacement, ThreadsGoToTheLeastUsedProcessorOfTheirCore)
{
    struct Case {
        int32_t cores;
        int32_t logical;
        std::vector<int32_t> values;      // attribute 96 of successive threads
        std::vector<int32_t> expected;
        const char* why;
    };
    // Traced: with 4 and 8, value -5 clamps to core 0, which holds processors 0 and 1; 0 starts
    // counted high, so 1 wins twice. With 2 and 2, perCore is 1 and every value clamps to
    // processor 1.
    const Case cases[] = {
        {1, 1, {3, -1, 0}, {0, -1, 0}, "one processor: everything on 0; -1 has no preference"},
        {4, 8, {3, 3, 3}, {6, 7, 6}, "core 3 is processors 6 and 7, used in turn"},
        {4, 8, {0, 0}, {1, 1}, "processor 0 starts counted 99 for the main thread"},
        {4, 8, {9, -5}, {6, 1}, "values clamp to the last and the first core"},
        {2, 2, {3, 3, 3}, {1, 1, 1}, "two cores without extra threads: always processor 1"},
    };
    for (const Case& c : cases) {
        cProcessorUsageTable table;
        std::vector<int32_t> picked;
        for (int32_t value : c.values)
            picked.push_back(table.Pick(value, c.cores, c.logical));
        EXPECT_EQ(picked, c.expected) << c.why;
    }
}

}  // namespace
