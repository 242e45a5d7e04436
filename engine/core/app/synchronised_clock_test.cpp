/*
 * Checks that the synchronised clock reads the same millisecond base as GetElapsedMilliseconds
 * when several threads call it at once.
 */
#include "engine/core/app/synchronised_clock.h"

#include "engine/core/app/elapsed_time.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Four threads make 1000 checks each; every locked read must lie between two direct reads taken
// around it.
TEST(SynchronisedClockTest, ReadsTheElapsedMillisecondsFromAnyThread)
{
    auto check = [] {
        for (int i = 0; i < 1000; ++i) {
            const uint64_t before = GetElapsedMilliseconds();
            const uint64_t now = GetSynchronisedTime();
            const uint64_t after = GetElapsedMilliseconds();
            EXPECT_LE(before, now);
            EXPECT_LE(now, after);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(check);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}
