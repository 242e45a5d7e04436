#include "engine/net/server/net_byte_budget.h"

#include <gtest/gtest.h>

// A budget starts full, grows with time up to its cap, and gives no byte it does not hold; steps
// too short to earn a byte still add up.
TEST(NetByteBudget, GrowsWithTimeUpToItsCapAndSpendsOnlyWhatItHolds)
{
    cNetByteBudget budget{500, 1500};
    budget.Start(10000);
    EXPECT_EQ(budget.bytes, 1500u);
    EXPECT_FALSE(budget.Spend(1501));
    EXPECT_EQ(budget.bytes, 1500u) << "a refused spend takes nothing";
    EXPECT_TRUE(budget.Spend(1500));
    budget.TopUp(11000);
    EXPECT_EQ(budget.bytes, 500u);
    for (uint64_t now = 11001; now <= 11200; ++now)
        budget.TopUp(now);
    EXPECT_EQ(budget.bytes, 600u) << "a millisecond at a time, half a byte each";
    budget.TopUp(20000);
    EXPECT_EQ(budget.bytes, 1500u) << "no more than the cap";
    budget.TopUp(15000);
    EXPECT_EQ(budget.bytes, 1500u) << "a clock that goes back earns nothing";
}
