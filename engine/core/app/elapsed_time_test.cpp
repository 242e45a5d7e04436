/*
 * Checks the bit layout of the packed local time against fixed clocks, and checks that the
 * millisecond and microsecond counts share one origin.
 */
#include "engine/core/app/elapsed_time.h"

#include <gtest/gtest.h>

#include "host/win32/local_time.h"

namespace {

TEST(ElapsedTimeTest, PackedLocalTimeHoldsEachFieldInItsBits)
{
    struct Case {
        SYSTEMTIME time;
        uint64_t expected;
        const char* why;
    };
    // SYSTEMTIME fields are year, month, weekday, day, hour, minute, second and milliseconds; the
    // weekday is ignored by the packing.
    const Case cases[] = {
        {{2024, 3, 5, 14, 9, 26, 53, 999}, 0x7E80030E'096B5000ull, "ordinary date; milliseconds dropped"},
        {{1999, 12, 5, 31, 23, 59, 59, 0}, 0x7CF00C1F'17EFB000ull, "largest month, day, hour, minute and second"},
        {{2000, 1, 6, 1, 0, 0, 0, 0}, 0x7D000101'00000000ull, "midnight: low word 0"},
    };
    for (const Case& c : cases) {
        win32_host::SetLocalTimeOverride(c.time);
        EXPECT_EQ(GetPackedLocalTime(), c.expected) << c.why;
    }
    // Removes the override so that later tests read the real clock.
    win32_host::SetLocalTimeOverride(std::nullopt);
}

TEST(ElapsedTimeTest, MillisecondsAndMicrosecondsCountFromTheSameOrigin)
{
    uint64_t before = GetElapsedMicroseconds();
    uint64_t milliseconds = GetElapsedMilliseconds();
    uint64_t after = GetElapsedMicroseconds();
    // The microsecond readings taken before and after bracket the millisecond reading. The +1
    // leaves room for a one-millisecond difference between the two conversions.
    EXPECT_LE(before / 1000, milliseconds);
    EXPECT_LE(milliseconds, after / 1000 + 1);
}

}
