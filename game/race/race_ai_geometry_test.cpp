#include "game/race/race_ai_geometry.h"
#include "game/race/square_loop_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace RaceAi;

namespace {

// A line of 5 m steps from the origin along +z: `before` straight steps, `bend` steps each
// turning by `turn` radians (positive towards +x), then `after` straight steps.
std::vector<float3> StraightAndBend(int before, int bend, float turn, int after)
{
    std::vector<float3> line = {{0, 0, 0}};
    float heading = 0.0f;
    for (int i = 0; i < before + bend + after; ++i) {
        if (i >= before && i < before + bend)
            heading += turn;
        const float3 last = line.back();
        line.push_back({last.x + 5.0f * std::sin(heading), 0.0f, last.z + 5.0f * std::cos(heading)});
    }
    return line;
}

}   // namespace

TEST(RaceAiGeometry, LaneTableTakesTheInsideOfBendsAndTheOutsideBeforeThem)
{
    // Twenty straight steps, a bend of six steps, twelve straight steps.
    const struct {
        float turn;
        float bend;       // the bend's entries
        float straight;   // the straight before it, moved to the other side
    } cases[] = {{0.25f, -1.5f, 1.2f}, {-0.25f, 1.5f, -1.1f}};
    for (const auto& c : cases) {
        const std::vector<float> table = BuildLaneTable(StraightAndBend(20, 6, c.turn, 12));
        ASSERT_EQ(table.size(), 38u);
        for (float entry : table) {
            EXPECT_GE(entry, -1.5f);
            EXPECT_LE(entry, 1.5f);
        }
        EXPECT_EQ(table[0], 0.0f) << c.turn;
        for (int i = 2; i <= 13; ++i)
            EXPECT_FLOAT_EQ(table[i], c.straight) << c.turn << " entry " << i;
        // The last five nodes of the run fade out by quarters.
        EXPECT_FLOAT_EQ(table[14], c.straight * 0.25f) << c.turn;
        EXPECT_FLOAT_EQ(table[15], c.straight * 0.0625f) << c.turn;
        for (int i = 20; i <= 25; ++i)
            EXPECT_FLOAT_EQ(table[i], c.bend) << c.turn << " entry " << i;
    }
}

TEST(RaceAiGeometry, OnlyRunsOfNineSmallEntriesOrMoreAreBiased)
{
    // The bend's first entry lies `before` entries in; the run counted after entry 1 is two shorter.
    const std::vector<float> eight = BuildLaneTable(StraightAndBend(10, 6, 0.25f, 12));
    const std::vector<float> nine = BuildLaneTable(StraightAndBend(11, 6, 0.25f, 12));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(eight[i], 0.0f) << i;
    EXPECT_FLOAT_EQ(nine[2], 1.2f);
}

TEST(RaceAiGeometry, LinesOfFewerThanThreePointsHaveNoLaneTable)
{
    for (const std::vector<float3>& line : std::vector<std::vector<float3>>{{}, {{0, 0, 0}}, {{0, 0, 0}, {0, 0, 5}}})
        EXPECT_TRUE(BuildLaneTable(line).empty());
    EXPECT_EQ(BuildLaneTable(std::vector<float3>(3, float3{1, 0, 1})).size(), 2u);
}

TEST(RaceAiGeometry, OffsetSegmentAheadWrapsBeforeTheLastTwoNodesAndShiftsByTheLane)
{
    const std::vector<float3> line = StraightAndBend(9, 0, 0.0f, 0);   // ten points along +z
    float3 A, B;
    EXPECT_EQ(OffsetSegmentAhead(line, 0.0f, 7, 1, A, B), 7);
    EXPECT_FLOAT_EQ(B.z, 0.0f);   // point 0: node 8 is never a successor
    EXPECT_EQ(OffsetSegmentAhead(line, 1.0f, 2, 3, A, B), 4);
    EXPECT_FLOAT_EQ(A.x, -1.5f);  // the side normal of travel along +z is -x
    EXPECT_FLOAT_EQ(A.z, 20.0f);
    EXPECT_FLOAT_EQ(B.x, -1.5f);
    EXPECT_FLOAT_EQ(B.z, 25.0f);

    std::vector<float3> repeated = line;
    repeated[5] = repeated[4];
    EXPECT_EQ(OffsetSegmentAhead(repeated, 0.0f, 4, 1, A, B), 5);   // the step of no length is stepped over
    const std::vector<float3> flat(6, float3{2, 0, 2});
    EXPECT_EQ(OffsetSegmentAhead(flat, 1.0f, 0, 1, A, B) >= 0, true);   // returns, unshifted
    EXPECT_FLOAT_EQ(A.x, 2.0f);
}

TEST(RaceAiGeometry, AdvanceNodeMovesPastPassedNodesAndStopsWithinTenMetres)
{
    const std::vector<float3> line = StraightAndBend(9, 0, 0.0f, 0);
    const struct {
        const char* why;
        float3 car;
        int32_t node;
    } cases[] = {
        {"past two nodes", {0, 0, 12}, 2},
        {"9.9 m to the side-normal side: stays", {-9.9f, 0, 2}, 0},
        {"11 m to the side-normal side: steps on to the last node, where the wrap step turns back", {-11, 0, 2}, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdvanceNode(line, 0, c.car), c.node) << c.why;
    EXPECT_EQ(AdvanceNode(std::vector<float3>(5, float3{1, 0, 1}), 3, {9, 0, 9}), 3);
}

TEST(RaceAiGeometry, ProjectionsAndDistances)
{
    float3 Q;
    EXPECT_FLOAT_EQ(ProjectOnSegment({3, 7, 4}, {10, 0, 0}, {0, 2, 0}, Q), 0.3f);
    EXPECT_FLOAT_EQ(Q.x, 3.0f);
    EXPECT_FLOAT_EQ(Q.y, 2.0f);
    EXPECT_EQ(ProjectOnSegment({3, 0, 4}, {1, 0, 1}, {1, 5, 1}, Q), 0.0f);

    EXPECT_TRUE(PointNearSegment({10, 0, 0}, {0, 0, 0}, {5, 0, 2}, 2.0f));
    EXPECT_FALSE(PointNearSegment({10, 0, 0}, {0, 0, 0}, {5, 0, 2}, 1.99f));
    EXPECT_FALSE(PointNearSegment({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.0f));

    EXPECT_FLOAT_EQ(SignedLineOffset({0, 0, 10}, {0, 0, 0}, {-3, 0, 4}), 3.0f);
    EXPECT_EQ(SignedLineOffset({1, 0, 1}, {1, 9, 1}, {5, 0, 5}), 0.0f);
}

TEST(RaceAiGeometry, SideChecksLookAtTheSideOppositeTheirSegmentStart)
{
    const float3 car{0, 0, 0};
    const float3 lookAhead{0, 0, 10};
    const struct {
        const char* why;
        float3 other;
        bool negative, positive;
    } cases[] = {
        {"level, 4 m to the positive side", {-4, 0, 0}, false, true},
        {"level, 4 m to the negative side: at the end of the look-ahead segment", {4, 0, 0}, true, false},
        {"behind on the positive side, near the car's segment", {-2.5f, 0, -1.5f}, false, true},
        {"behind on the negative side, 2.1 m from the look-ahead segment", {2.5f, 0, -1.5f}, false, false},
        {"near the look-ahead segment but 8.5 m ahead: not looked at", {0.5f, 0, 8.5f}, false, false},
    };
    for (const auto& c : cases) {
        const std::vector<float3> others = {c.other};
        EXPECT_EQ(IsNegativeSideBlocked(car, lookAhead, others), c.negative) << c.why;
        EXPECT_EQ(IsPositiveSideBlocked(car, lookAhead, others), c.positive) << c.why;
    }
}
