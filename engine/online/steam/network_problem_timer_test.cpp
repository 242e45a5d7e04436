/*
 * Checks each reason's due time, and that later reports never extend a running wait.
 */
#include "engine/online/steam/network_problem_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkProblemTimer, FinalReasonsLeaveAtOnceOthersAfterTheDelay)
{
    const struct {
        int32_t reason;
        bool reported;
        int64_t dueAfter;   // ms after the report; -1 never
    } cases[] = {
        {1, true, 0}, {4, true, 0}, {6, true, 0}, {7, true, 0}, {8, true, 0}, {9, true, 0}, {11, true, 0}, {13, true, 0},
        {0, true, 60000}, {2, true, 60000}, {3, true, 60000}, {5, true, 60000}, {12, true, 60000}, {14, true, 60000},
        {10, false, -1},
    };
    for (const auto& c : cases) {
        cNetworkProblemTimer timer;
        EXPECT_EQ(timer.Report(c.reason, 1000), c.reported) << c.reason;
        if (c.dueAfter < 0) {
            EXPECT_FALSE(timer.Active()) << c.reason;
            continue;
        }
        // Due exactly at report time plus the delay: reason 3 reported at 1000 is due at 61000 but
        // not at 60999.
        EXPECT_FALSE(timer.Due(1000 + c.dueAfter - 1)) << c.reason;
        EXPECT_TRUE(timer.Due(1000 + c.dueAfter)) << c.reason;
    }
}

TEST(NetworkProblemTimer, ALaterProblemNeitherExtendsTheWaitNorIsLostWhenFinal)
{
    cNetworkProblemTimer timer;
    timer.Report(3, 0);
    // The wait started at 0 stays due at 60000, though this report alone would have set 110000.
    timer.Report(3, 50000);
    EXPECT_TRUE(timer.Due(60000)) << "the first problem started the wait";
    // A final reason at 30000 moves the deadline back to 30000 while the wait is running.
    timer.Report(11, 30000);
    EXPECT_TRUE(timer.Due(30000)) << "a final reason cuts it short";
    timer.Stop();
    EXPECT_FALSE(timer.Due(100000));
}

}
