/*
 * Drives one back-off through a run of empty polls, a sleep that times out, a reset, and a sleep
 * cut short by a call queued to the current thread.
 */
#include "engine/core/app/idle_back_off.h"

#include "host/win32/threads.h"

#include <gtest/gtest.h>

namespace {

// Does nothing: only its delivery matters, since it makes the alertable SleepEx return
// WAIT_IO_COMPLETION.
void WakeCall(ULONG_PTR) {}

TEST(IdleBackOff, EmptyPollsYieldThenSleepUntilWorkOrAWakeUpComes)
{
    cIdleBackOff idle;
    for (uint32_t poll = 0; poll < cIdleBackOff::kYieldingPolls; ++poll) {
        EXPECT_FALSE(idle.IsSleeping()) << "poll " << poll;
        idle.Wait();
    }
    EXPECT_TRUE(idle.IsSleeping()) << "after a run of empty polls";
    idle.Wait();
    EXPECT_TRUE(idle.IsSleeping()) << "a sleep that times out keeps sleeping";
    idle.Reset();
    EXPECT_FALSE(idle.IsSleeping()) << "a poll that found work";

    for (uint32_t poll = 0; poll < cIdleBackOff::kYieldingPolls; ++poll)
        idle.Wait();
    // Queued before the Wait, so the sleep returns at once and the count restarts.
    ASSERT_NE(QueueUserAPC(WakeCall, GetCurrentThread(), 0), 0u);
    idle.Wait();
    EXPECT_FALSE(idle.IsSleeping()) << "a wake-up ended the sleep: work is coming";
}

}  // namespace
