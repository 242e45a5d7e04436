#include "game/race/systems/race_ai_reset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RaceAi::CarHasStalled;
using RaceAi::kStallSeconds;
using RaceAi::RouteProgress;

TEST(RaceAiReset, ACarThatReachesNoFurtherNodeForTheStallTimeIsReset)
{
    constexpr int32_t kNodes = 100;
    constexpr float kTick = 0.25f;
    RouteProgress progress;
    EXPECT_FALSE(CarHasStalled(progress, 10, kNodes, kTick));
    EXPECT_EQ(progress.furthestNode, 10) << "the first node places the car";
    const int ticksToStall = int(kStallSeconds / kTick);
    // Backing off and coming back to the furthest node is no progress.
    for (int t = 1; t < ticksToStall; ++t)
        EXPECT_FALSE(CarHasStalled(progress, t % 2 == 0 ? 10 : 9, kNodes, kTick)) << t;
    EXPECT_TRUE(CarHasStalled(progress, 10, kNodes, kTick));
    EXPECT_EQ(progress.stalledTime, 0.0f) << "the stall time starts again";
    EXPECT_EQ(progress.furthestNode, 10);
    EXPECT_FALSE(CarHasStalled(progress, 11, kNodes, kTick));
    EXPECT_EQ(progress.furthestNode, 11);
}

TEST(RaceAiReset, TheLapsEndCountsAsAheadAndAJumpBackDoesNot)
{
    const struct {
        int32_t furthest;
        int32_t node;
        int32_t expected;
    } cases[] = {
        {98, 1, 1},     // over the lap's end
        {10, 60, 60},   // half a lap ahead
        {10, 61, 10},   // more than half a lap ahead reads as behind
        {10, 5, 10},    // behind
    };
    for (const auto& c : cases) {
        RouteProgress progress{c.furthest, 1.0f};
        CarHasStalled(progress, c.node, 100, 0.1f);
        EXPECT_EQ(progress.furthestNode, c.expected) << c.furthest << " -> " << c.node;
    }
    RouteProgress none;
    EXPECT_FALSE(CarHasStalled(none, 3, 0, 100.0f)) << "no race line";
}

TEST(RaceAiReset, TheCarStandsUprightAboveTheNodeFacingTheNextOne)
{
    const std::vector<float3> line = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    const RaceAi::RoutePose pose = RaceAi::PoseOnRoute(line, 1);
    EXPECT_EQ(pose.position.x, 10.0f);
    EXPECT_EQ(pose.position.y, 1.0f);
    EXPECT_EQ(pose.position.z, 0.0f);
    // Columns x, up, forward: forward is +z, up is +y, x = up x forward = +x.
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pose.rotation[i], expected[i]) << i;
    const RaceAi::RoutePose wrapped = RaceAi::PoseOnRoute(line, 2);
    EXPECT_NEAR(wrapped.rotation[2], -0.7071f, 1e-4f) << "the last node faces the first: forward x";
    EXPECT_NEAR(wrapped.rotation[8], -0.7071f, 1e-4f) << "forward z";
}

}  // namespace
