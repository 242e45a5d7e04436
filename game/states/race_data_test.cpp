/*
 * Checks RaceData's race start, points by place, finish countdown and result completeness, and the
 * progress order that ranks cars. Each case builds a fresh RaceData and starts it with
 * StartRace(time, laps, humans, players) before reading its rules.
 */
#include "game/states/game_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RaceDataTest, PointsByPlaceFollowTheNumberOfPlayers)
{
    struct Case {
        int32_t players;
        std::vector<int32_t> points;   // places 1, 2, ...
        const char* why;
    };
    // The expected points match reading the table {10, 8, 6, 5, 4, 3, 2, 1} at entry 8 - players +
    // place - 1, held within its ends; with 4 players place 1 reads entry 4, which is 4, and with
    // 10 players place 1 reads entry -2, held at 0, which is 10.
    const Case cases[] = {
        {4, {4, 3, 2, 1}, "the last place earns 1"},
        {8, {10, 8, 6, 5, 4, 3, 2, 1}, "a win earns 10 only in a race of eight"},
        {1, {1}, "alone: 1 point"},
        {10, {10, 10, 10, 8, 6, 5, 4, 3, 2, 1}, "more than eight: the index stays in the table"},
    };
    for (const Case& test : cases) {
        RaceData data;
        data.StartRace(90.0f, 3, 1, test.players);
        for (std::size_t place = 1; place <= test.points.size(); ++place)
            EXPECT_EQ(data.PointsForPlace(uint32_t(place)), test.points[place - 1]) << test.why << ", place " << place;
        // Place players + 1 still gives 1, the table's last value.
        EXPECT_EQ(data.PointsForPlace(uint32_t(test.points.size() + 1)), 1) << "past the last place: the last entry";
    }
}

TEST(RaceDataTest, StartRaceSetsTheStartValuesAndEmptiesTheLists)
{
    RaceData data;
    // Every flag and list is filled first so that the expectations show StartRace resetting them
    // while keeping the cars.
    data.raceOver = 1;
    data.raceFinished = 1;
    data.countdownRunning = 1;
    data.finishWaitActive = 1;
    data.finishedCars = {3};
    data.leftCars.push_back({});
    data.resultRows.emplace_back(RaceProgressRecord{}, 1, 10, 60.0f, 0.0f, 20.0f, 0, 100.0f);
    data.cars.push_back({7, "Chief", 1});
    data.StartRace(120.0f, 5, 2, 6);
    EXPECT_EQ(data.timeLeft, 120.0f);
    EXPECT_EQ(data.endCountdown, 4.0f);
    EXPECT_EQ(data.lapCount, 5);
    EXPECT_EQ(data.activeHumans, 2);
    EXPECT_EQ(data.playerCount, 6);
    EXPECT_EQ(data.humansNeeded, 1);
    EXPECT_EQ(data.raceOver + data.raceFinished + data.countdownRunning + data.finishWaitActive, 0);
    EXPECT_TRUE(data.finishedCars.empty());
    EXPECT_TRUE(data.leftCars.empty());
    EXPECT_TRUE(data.resultRows.empty());
    EXPECT_EQ(data.pointsTable, (std::vector<int32_t>{10, 8, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(data.cars.size(), 1u) << "the cars given in earlier races stay";
}

TEST(RaceDataTest, TheFinishCountdownEndsTheRaceAfterFourSecondsUnlessALeaderboardWriteFailed)
{
    const float dt = 1.0f / 60.0f;
    RaceData data;
    data.StartRace(90.0f, 3, 1, 4);
    EXPECT_TRUE(data.RunFinishCountdown(dt, false)) << "running: the rules run";
    data.raceFinished = 1;
    int ticks = 0;
    // At 1/60 s per tick, four seconds is 240 ticks; the 1000 cap stops the loop if raceOver is
    // never set.
    while (data.raceOver == 0 && ticks < 1000) {
        EXPECT_FALSE(data.RunFinishCountdown(dt, false));
        ++ticks;
    }
    EXPECT_NEAR(ticks, 240, 1) << "about four seconds";
    EXPECT_FALSE(data.RunFinishCountdown(dt, false)) << "over: nothing runs";

    RaceData held;
    held.StartRace(90.0f, 3, 1, 4);
    held.raceFinished = 1;
    // 600 ticks are ten seconds; with the failure flag set the countdown runs out but raceOver
    // stays 0.
    for (int i = 0; i < 600; ++i)
        held.RunFinishCountdown(dt, true);
    EXPECT_EQ(held.raceOver, 0) << "the leaderboard error holds the race until ACCEPT";
    EXPECT_LE(held.endCountdown, 0.0f);
}

TEST(RaceDataTest, ResultsAreCompleteOnlyWithARowForEveryPlayer)
{
    RaceData data;
    data.StartRace(90.0f, 3, 1, 3);
    for (uint32_t place = 1; place <= 2; ++place)
        data.resultRows.emplace_back(RaceProgressRecord{}, place, data.PointsForPlace(place), 60.0f, 0.0f, 20.0f, 0, 1.0f);
    EXPECT_FALSE(data.ResultsComplete());
    // Two rows for three players are incomplete; a third row, even a did-not-finish one with place
    // 0, completes the results.
    data.resultRows.emplace_back(RaceProgressRecord{}, 0, 0, 0.0f, 0.0f, 0.0f, RaceResultRow::kDidNotFinish, 0.0f);
    EXPECT_TRUE(data.ResultsComplete());
}

TEST(RaceDataTest, ProgressOrderIsLapsThenSegmentThenDistance)
{
    RaceProgressRecord a;
    RaceProgressRecord b;
    // b leads on segment, 40 against 0, but a has more laps and is ahead; once the laps are equal
    // b's segment wins, and with equal segments the greater segment distance decides.
    a.reportedLaps = 2;
    b.reportedLaps = 1;
    b.segment = 40;
    EXPECT_TRUE(IsAheadInProgress(a, b));
    b.reportedLaps = 2;
    EXPECT_TRUE(IsAheadInProgress(b, a));
    a.segment = 40;
    a.segmentDistance = 3.0f;
    b.segmentDistance = 2.0f;
    EXPECT_TRUE(IsAheadInProgress(a, b));
    EXPECT_FALSE(IsAheadInProgress(b, a));
}

}  // namespace
