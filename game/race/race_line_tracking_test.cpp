/*
 * Checks race-line tracking on the square test loop. The expectations treat At(s) as the race-line
 * point s steps along and each of the 40 steps as 10 m, since eight steps measure 80 m. The cases
 * cover segment layout, projection, the per-tick and full searches at the 7.25 m and 10.5 m
 * thresholds, lap positions, rejoin distances and lines too short to track.
 */
#include "game/race/race_line_tracking.h"
#include "game/race/square_loop_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using square_loop::At;
using square_loop::kCornerShortcut;
using square_loop::kLineShortcut;
using square_loop::Loop;
using square_loop::Track;

TEST(RaceLineTracking, RouteSegmentsCoverTheLapInEachShortcutCase)
{
    const std::vector<float3> short1 = {At(8), At(9) + float3{0, 0, 3}, At(10)};
    const std::vector<float3> short2 = {At(10), At(11) + float3{-3, 0, 0}, At(12)};
    const struct {
        const char* why;
        std::vector<std::vector<float3>> shortcuts;
        // Each segment's kind, start and end, in segment order: in these cases the race-line
        // stretch from the last rejoin round to the first departure comes first, then the
        // shortcuts.
        std::vector<int32_t> kindStartEnd;   // triples
        // One bypass length per segment: 10 m per bypassed step, so the corner shortcut's 7 to 13
        // gives 60, and 0 for race-line stretches and for a shortcut whose end is below its start.
        std::vector<float> bypassLengths;
    } cases[] = {
        {"no shortcut: one race-line segment over the whole lap", {}, {0, 0, 40}, {0}},
        {"a shortcut: the stretch from its rejoin across the line, then the shortcut", {kCornerShortcut},
         {0, 13, 7, 1, 7, 13}, {0, 60}},
        {"a second shortcut starting where the first rejoins: no stretch between", {short1, short2},
         {0, 12, 8, 1, 8, 10, 1, 10, 12}, {0, 20, 20}},
        {"a shortcut rejoining below its start bypasses nothing it can measure", {kLineShortcut},
         {0, 2, 38, 1, 38, 2}, {0, 0}},
    };
    for (const auto& c : cases) {
        RaceLineTracking tracking;
        tracking.BuildRouteSegments(Loop(), c.shortcuts);
        std::vector<int32_t> kindStartEnd;
        std::vector<float> bypass;
        for (const RouteSegment& s : tracking.Segments()) {
            kindStartEnd.insert(kindStartEnd.end(), {s.kind, s.start, s.end});
            bypass.push_back(s.bypassLength);
            // bypassSteps holds end - start entries only for a shortcut that does not wrap; a
            // wrapping one (38 to 2) and every race-line stretch keep none.
            EXPECT_EQ(s.bypassSteps.size(), s.kind == 1 && s.end > s.start ? size_t(s.end - s.start) : 0u) << c.why;
        }
        EXPECT_EQ(kindStartEnd, c.kindStartEnd) << c.why;
        EXPECT_EQ(bypass, c.bypassLengths) << c.why;
        EXPECT_EQ(tracking.StepCount(), 40) << c.why;
    }
}

TEST(RaceLineTracking, ProjectionClampsToTheStepAndMeasuresSteps)
{
    // The 1 m and 4 m offsets off the step's axis do not move t, which is clamped to 0 before A
    // and to 1 past B.
    const StepProjection before = ProjectOntoStep({-5, 0, 1}, {0, 0, 0}, {10, 0, 0});
    EXPECT_EQ(before.t, 0.0f);
    const StepProjection middle = ProjectOntoStep({2.5f, 0, 4}, {0, 0, 0}, {10, 0, 0});
    EXPECT_FLOAT_EQ(middle.t, 0.25f);
    EXPECT_FLOAT_EQ(middle.point.x, 2.5f);
    EXPECT_EQ(ProjectOntoStep({12, 0, 0}, {0, 0, 0}, {10, 0, 0}).t, 1.0f);

    std::vector<float> lengths;
    float total = 0.0f;
    // The total holds just two steps of 21.2132 m, so the later steps clamp both ends to the last
    // point and add nothing.
    MeasureSteps(kCornerShortcut, 0, 4, lengths, total);   // the fourth step runs past the end: length 0
    ASSERT_EQ(lengths.size(), 4u);
    EXPECT_EQ(lengths[3], 0.0f);
    EXPECT_NEAR(total, 2 * 21.2132f, 1e-3f);
}

TEST(RaceLineTracking, LocateCarFollowsTheLineAcrossSegmentsAndTheStartLine)
{
    const RaceLineTracking tracking = Track({kCornerShortcut});
    TrackPlace place;
    tracking.LocateCarFull(At(35.55f), place);
    EXPECT_EQ(place.segmentIndex, 0u);
    // Once round the race line in 1 m steps: the place follows without a full search.
    for (int n = 0; n < 450; ++n) {
        // 450 ticks of 0.1 step carry s from 35.55 to 80.45, crossing the start line at 40 and
        // again at 80.
        const float s = 35.55f + 0.1f * float(n);
        tracking.LocateCar(At(s), place);
        const int32_t expected = int32_t(s) % 40;
        ASSERT_FALSE(place.onShortcut) << s;
        ASSERT_EQ(place.pointIndex, expected) << s;
        ASSERT_NEAR(place.stepFraction, s - std::floor(s), 2e-3f) << s;
        // Steps 7 to 12 are the stretch the corner shortcut bypasses and belong to its segment 1;
        // every other step, across the start line too, is in segment 0.
        ASSERT_EQ(place.segmentIndex, expected >= 7 && expected < 13 ? 1u : 0u) << s;
    }
}

TEST(RaceLineTracking, LocateCarAtBothDistances)
{
    const struct {
        const char* why;
        std::vector<std::vector<float3>> shortcuts;
        TrackPlace from;
        float3 position;
        TrackPlace expected;
    } cases[] = {
        {"within 7.25 m of the line: the next segment's race line", {kCornerShortcut}, {0, 6, 0.9f, false},
         {78, 0, 7}, {1, 7, 0.8f, false}},
        {"9 m from the line, beside the shortcut: the shortcut that begins at the segment's end",
         {kCornerShortcut}, {0, 6, 0.9f, false}, {78, 0, 9}, {1, 0, 0.5667f, true}},
        {"more than 10.5 m from every neighbour's best: found again by the full search",
         {kCornerShortcut, kLineShortcut}, {0, 5, 0.5f, false}, At(34.5f), {2, 34, 0.5f, false}},
    };
    // At 7 m the place stays on the race line. At 9 m, between kNearEnough and kLost, shortcut
    // steps are searched. The third case is beyond kLost, and with both shortcuts segment 2 is the
    // stretch from 13 to 38.
    for (const auto& c : cases) {
        TrackPlace place = c.from;
        Track(c.shortcuts).LocateCar(c.position, place);
        EXPECT_EQ(place.segmentIndex, c.expected.segmentIndex) << c.why;
        EXPECT_EQ(place.pointIndex, c.expected.pointIndex) << c.why;
        EXPECT_NEAR(place.stepFraction, c.expected.stepFraction, 1e-3f) << c.why;
        EXPECT_EQ(place.onShortcut, c.expected.onShortcut) << c.why;
    }
}

TEST(RaceLineTracking, LocateCarLeavesTheShortcutWhereItRejoins)
{
    const RaceLineTracking tracking = Track({kCornerShortcut});
    TrackPlace place;
    // The full search puts this point on the corner shortcut's second step, so the next LocateCar
    // starts from a shortcut place.
    tracking.LocateCarFull({90, 0, 20}, place);
    ASSERT_TRUE(place.onShortcut);
    ASSERT_EQ(place.pointIndex, 1);
    tracking.LocateCar({93, 0, 23}, place);   // the rejoin step is still 9.9 m away
    EXPECT_TRUE(place.onShortcut);
    tracking.LocateCar(At(13.6f), place);
    EXPECT_FALSE(place.onShortcut);
    EXPECT_EQ(place.segmentIndex, 0u);
    EXPECT_EQ(place.pointIndex, 13);
}

TEST(RaceLineTracking, FullSearchTakesAShortcutOnlyBeyondSevenAndAQuarterMetres)
{
    const RaceLineTracking tracking = Track({kCornerShortcut});
    TrackPlace place;
    // The shortcut is nearer, but 7 m is within kNearEnough, so the race-line step wins; at 14 m
    // the shortcut is searched and taken.
    tracking.LocateCarFull({85, 0, 7}, place);   // 7 m from the line, 1.4 m from the shortcut
    EXPECT_FALSE(place.onShortcut);
    EXPECT_EQ(place.pointIndex, 8);
    tracking.LocateCarFull({85, 0, 14}, place);
    EXPECT_TRUE(place.onShortcut);
    EXPECT_EQ(place.segmentIndex, 1u);
    EXPECT_EQ(place.pointIndex, 0);
    EXPECT_NEAR(place.stepFraction, 0.9667f, 1e-3f);
}

TEST(RaceLineTracking, FullSearchCreditsTheStretchPastTheLineToTheShortcutThatBypassesIt)
{
    // The only shortcut rejoins past the line, so the first segment (2 to 38) does not wrap: the
    // steps 38, 39, 0 and 1 belong to the shortcut's segment.
    const RaceLineTracking tracking = Track({kLineShortcut});
    const struct {
        float step;
        uint32_t segment;
    } cases[] = {{39.5f, 1}, {0.5f, 1}, {1.5f, 1}, {2.5f, 0}, {37.5f, 0}, {38.5f, 1}};
    for (const auto& c : cases) {
        TrackPlace place;
        tracking.LocateCarFull(At(c.step), place);
        EXPECT_EQ(place.segmentIndex, c.segment) << c.step;
        EXPECT_EQ(place.pointIndex, int32_t(c.step)) << c.step;
        EXPECT_FALSE(place.onShortcut) << c.step;
    }
}

TEST(RaceLineTracking, LapPositionMapsAShortcutOntoTheStretchItBypasses)
{
    const RaceLineTracking tracking = Track({kCornerShortcut, kLineShortcut});
    const struct {
        TrackPlace place;
        float expected;
    } cases[] = {
        {{0, 20, 0.5f, false}, 20.5f},
        {{1, 0, 0.0f, true}, 7.0f},
        {{1, 1, 0.0f, true}, 10.0f},    // half the corner shortcut: half of 7 to 13
        {{3, 1, 0.0f, true}, 0.0f},     // half the line shortcut: half of 38 to 2
        {{3, 1, 0.5f, true}, 1.0f},
        {{3, 0, 0.5f, true}, 39.0f},
    };
    // The line shortcut has two 14.142 m steps, so step 1 at 0.5 is three quarters of it: 38 +
    // 0.75 × 4 = 41, which wraps to 1.
    for (const auto& c : cases)
        EXPECT_NEAR(tracking.LapPosition(c.place), c.expected, 1e-4f) << c.expected;
}

TEST(RaceLineTracking, DistanceToRejoinMeasuresShortcutsAndTheRaceLine)
{
    const RaceLineTracking tracking = Track({kLineShortcut});
    // Half of the 28.28 m shortcut is left at its middle.
    EXPECT_NEAR(tracking.DistanceToRejoin({1, 1, 0.0f, true}), -14.142f, 1e-3f);
    // On the race line of a segment that wraps (no bypass steps): from 39.5 to 2 is 2.5 steps.
    EXPECT_NEAR(tracking.DistanceToRejoin({1, 39, 0.5f, false}), -25.0f, 1e-3f);
    // A race-line segment: from 30 to 38.
    EXPECT_NEAR(tracking.DistanceToRejoin({0, 30, 0.0f, false}), -80.0f, 1e-3f);
}

TEST(RaceLineTracking, DegenerateLinesLocateNothingAndNeverHang)
{
    const std::vector<std::vector<float3>> lines = {{}, {{1, 0, 1}}, {{1, 0, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    for (const auto& line : lines) {
        RaceLineTracking tracking;
        const std::vector<std::vector<float3>> shortcuts = {{{0, 0, 0}}, {}};
        tracking.BuildRouteSegments(line, shortcuts);
        // A stale place naming segment 3 and step 7, which none of these lines has; both searches
        // must return without using it and leave it off any shortcut.
        TrackPlace place{3, 7, 0.5f, true};
        tracking.LocateCar({5, 0, 5}, place);
        tracking.LocateCarFull({5, 0, 5}, place);
        EXPECT_FALSE(place.onShortcut);
        EXPECT_LE(tracking.Segments().size(), 1u);
    }
}
