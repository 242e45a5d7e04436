/*
 * Tests the standard race rules by driving a StandardRace over a scripted RulesRace. Each test
 * starts a race of human and computer cars and writes laps and times straight into the cars'
 * progress entries. It then reports laps, race-over messages, departures and clock ticks to the
 * rules. The outcome is read back from the shared race data: result rows, the finished,
 * still-running and left lists, the humans count and the time left. Points and statistics are read
 * from the playlist standings and statistics records.
 */
#include "game/states/race_rules/standard_race.h"

#include "game/frontend/campaign_test_support.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_rules/championship_points.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/race_rules/live_session_test_support.h"
#include "game/states/race_rules/race_rules_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A standard race of scripted progress: cars on the square loop whose laps and times the test
// writes into their progress entries before reporting the laps.
class StandardRaceTest : public ::testing::Test, protected rules_test::RulesRace {
protected:
    // `humans` player cars, then computer cars, `laps` laps.
    void Start(int humans, int computers, int32_t laps = 1, float timeLeft = 90.0f)
    {
        // Uses RulesRace's default game type; the tests that need another game type call
        // RulesRace::Start directly.
        RulesRace::Start(kRaceModeStandard, humans, computers, laps, timeLeft);
    }
    // The car completes its laps with the race time.
    void FinishCar(int car, float raceTime)
    {
        // A null entry fails the test, but the fatal assertion returns only from this helper, so
        // the calling test carries on.
        ProgressEntry* entry = Entry(car);
        ASSERT_NE(entry, nullptr) << car;
        entry->raceTime = raceTime;
        // Every lap gets an even share of the race time: 60 s over 1 lap is a 60 s best lap.
        entry->bestLapTime = raceTime / float(data.lapCount);
        entry->lapsCompleted = data.lapCount;
        // Reporting lapCount laps is what finishes the car; the entry's fields are written first
        // because the rules read them from the entry.
        rules.OnLapCompleted({Key(car), data.lapCount});
    }
    RaceOverRecord StillRunning(int car, int32_t lap, int32_t segment) const
    {
        // The record's fields run: session player id (10 + car names car `car`), best lap, lap
        // reached, segment, and distance along the segment.
        return {uint16_t(10 + car), 50.0f, lap, segment, 0.5f};
    }
    // Declared after the RulesRace base, so `data` is already built when the rules take it.
    StandardRace rules{data};
};

// The time left when the first of two humans finishes, and after.
class FirstHumanFinish : public StandardRaceTest, public ::testing::WithParamInterface<std::pair<float, float>> {};

// Two humans and one computer car: the first human's finish leaves one human driving.
TEST_P(FirstHumanFinish, CutsTheTimeLeftTo30Seconds)
{
    Start(2, 1, 1, GetParam().first);
    FinishCar(0, 60.0f);
    // The time left becomes the smaller of what was left and 30 s: 95 becomes 30, 20 stays 20,
    // 30.5 becomes 30.
    EXPECT_FLOAT_EQ(data.timeLeft, GetParam().second);
    EXPECT_EQ(data.activeHumans, 1);
    EXPECT_EQ(data.raceFinished, 0);
    EXPECT_EQ(cars[0]->aiControlled, 1) << "the race AI takes the finished local car over";
}

// Each pair is the time left at the start, then the time expected after the finish.
INSTANTIATE_TEST_SUITE_P(StandardRace, FirstHumanFinish,
                         ::testing::Values(std::pair{95.0f, 30.0f}, std::pair{20.0f, 20.0f}, std::pair{30.5f, 30.0f}));

TEST_F(StandardRaceTest, SixPlayersPayTheWinnerSixPointsAndTheSixthOne)
{
    // Six computer cars: 8 - 6 = 2, so the first row takes points table entry 2.
    Start(0, 6);
    // Cars finish in reverse order: car 5 at 60 s, car 4 at 61 s, down to car 0 at 65 s.
    for (int car = 0; car < 6; ++car)
        FinishCar(5 - car, 60.0f + float(car));
    ASSERT_EQ(data.resultRows.size(), 6u);
    const int32_t points[] = {6, 5, 4, 3, 2, 1};
    for (std::size_t row = 0; row < 6; ++row) {
        EXPECT_EQ(data.resultRows[row].place, row + 1);
        EXPECT_EQ(data.resultRows[row].points, points[row]) << row;
        EXPECT_EQ(data.resultRows[row].status, RaceResultRow::kFinished);
        // The gap is measured from the winner's 60 s, so row n is n seconds behind.
        EXPECT_FLOAT_EQ(data.resultRows[row].gap, float(row));
    }
    EXPECT_EQ(data.resultRows[0].playerKey, uint32_t(Key(5)));
    EXPECT_EQ(data.finishedCars.size(), 6u);
}

TEST_F(StandardRaceTest, CarsStillRunningArePlacedBehindTheFinishersOrDidNotFinishWhenNobodyDid)
{
    // One human and two computer cars; car 2 reports nothing yet.
    Start(1, 2);
    RaceOver over;
    // Both cars are on lap 0: car 0 at segment 5, car 1 at segment 9.
    over.records = {StillRunning(0, 0, 5), StillRunning(1, 0, 9)};
    rules.OnRaceOver(over);
    ASSERT_EQ(data.resultRows.size(), 2u);
    for (const RaceResultRow& row : data.resultRows) {
        EXPECT_EQ(row.status, RaceResultRow::kDidNotFinish);
        EXPECT_EQ(row.place, 0u);
        EXPECT_EQ(row.points, 0);
    }
    EXPECT_EQ(data.resultRows[0].playerKey, uint32_t(Key(1))) << "further along the lap first";

    // Once a car has finished, the running cars are placed after it. With three cars the finisher
    // takes points entry 5, and the running cars take entries 6 and 7.
    FinishCar(2, 70.0f);
    ASSERT_EQ(data.resultRows.size(), 3u);
    EXPECT_EQ(data.resultRows[0].status, RaceResultRow::kFinished);
    EXPECT_EQ(data.resultRows[1].status, RaceResultRow::kStillRunning);
    EXPECT_EQ(data.resultRows[1].place, 2u);
    EXPECT_EQ(data.resultRows[1].points, 2);
    EXPECT_EQ(data.resultRows[2].place, 3u);

    // The same message again must not add its cars a second time.
    rules.OnRaceOver(over);
    EXPECT_EQ(data.stillRunningCars.size(), 2u) << "a car is counted out once";
}

// Machines end their races at their own times: a car of another machine whose finish reaches this
// one after its race ended is listed finished, as on its own machine, and not left running until
// its player leaves (then shown "CNF" here alone).
TEST_F(StandardRaceTest, ACarOfAnotherMachineThatFinishesAfterThisMachinesRaceEndedIsListedFinished)
{
    Start(1, 2);
    // Clearing IS_LOCAL makes car 2's player remote.
    cars[2]->player->flags_ &= uint16_t(~Endpoint::IS_LOCAL);
    FinishCar(1, 60.0f);
    // Ends this machine's race before car 2's finish arrives.
    rules.EndRace();
    ASSERT_EQ(data.raceFinished, 1);

    FinishCar(2, 75.0f);
    RaceOver over;
    // Car 0 is listed running at lap 1, segment 5.
    over.records = {StillRunning(0, 1, 5)};
    rules.OnRaceOver(over);
    ASSERT_EQ(data.resultRows.size(), 3u);
    EXPECT_EQ(data.resultRows[1].playerKey, uint32_t(Key(2)));
    EXPECT_EQ(data.resultRows[1].status, RaceResultRow::kFinished);
    EXPECT_EQ(data.resultRows[1].place, 2u);
    EXPECT_FLOAT_EQ(data.resultRows[1].raceValue, 75.0f);
    EXPECT_EQ(data.resultRows[2].status, RaceResultRow::kStillRunning);
    // Car 2 has finished, so its player's leaving adds no left row.
    rules.OnPlayerLeft(*cars[2]->player);
    EXPECT_TRUE(data.leftCars.empty());
}

TEST_F(StandardRaceTest, ASecondPointsPassLeavesPointsAndStatisticsAsTheFirstLeftThem)
{
    Start(1, 2);
    FinishCar(1, 60.0f);
    FinishCar(0, 61.0f);
    FinishCar(2, 62.0f);
    // The passes alternate their second argument; repeating the pair must not pay points or count
    // statistics twice.
    AwardPointsPass(data.resultRows, true);
    AwardPointsPass(data.resultRows, false);
    AwardPointsPass(data.resultRows, true);
    AwardPointsPass(data.resultRows, false);
    // Three cars give 8 - 3 = 5, so the winner (car 1) takes entry 5, worth 3 points, and the
    // second-placed human takes entry 6, worth 2.
    EXPECT_EQ(Standing(1).championshipPoints, 3);
    EXPECT_EQ(Standing(0).championshipPoints, 2);
    EXPECT_EQ(Standing(0).lastPlace, 2u);
    const PlayerStatsRecord& human = *GameStatsRecorder::Get().FindPlayerRecord(uint32_t(Key(0)));
    EXPECT_EQ(human.statistics.totalRaces_, 1u);
    EXPECT_EQ(human.statistics.totalPoints_, 2u);
    EXPECT_EQ(human.statistics.totalPodiumPlacement_, 1u);
    EXPECT_EQ(human.statistics.totalMedalPoints_, 2u);
    // The 61 s race time is kept in milliseconds.
    EXPECT_EQ(human.statistics.totalRaceTime_, 61000u);

    // Two AwardPoints calls after the passes leave the points and race count unchanged.
    rules.AwardPoints();
    rules.AwardPoints();
    EXPECT_EQ(data.resultsFinal, 1);
    EXPECT_EQ(PlaylistSystem::Instance()->Players[0].playerKey, uint32_t(Key(1))) << "standings by points";
    EXPECT_EQ(Standing(0).championshipPoints, 2);
    EXPECT_EQ(human.statistics.totalRaces_, 1u);
}

TEST_F(StandardRaceTest, ACampaignChampionshipIsRecordedWithTheStandingsThatItsLastRacesPointsMake)
{
    campaign_test::OneRaceCampaign campaign;
    Start(1, 2);
    campaign.Arm(2);
    // After the first race the computer driver of car 1 leads the player by a point.
    Standing(1).championshipPoints = 10;
    // Standing(0) is the human's standing and Standing(1) is car 1's driver's.
    Standing(0).championshipPoints = 9;
    // Orders the playlist by the points just set, so the standings start with car 1 ahead.
    SortPlaylistPlayers();

    // The human wins (3 points), car 2 is second (2) and car 1 is third (1).
    FinishCar(0, 60.0f);
    FinishCar(2, 61.0f);
    FinishCar(1, 62.0f);
    EXPECT_EQ(campaign.RecordedCount(), 0) << "the player's finish comes before the race's points";
    rules.AwardPoints();
    EXPECT_EQ(campaign.RecordedCount(), 1);
    EXPECT_EQ(campaign.RecordedPlace(), 1) << "the win takes the player to the top of the standings, 12 to 11";
    EXPECT_EQ(campaign.RecordedTime(), 60.0f);
    rules.AwardPoints();
    EXPECT_EQ(campaign.RecordedCount(), 1) << "recorded once";
}

TEST_F(StandardRaceTest, APlayerWhoLeavesAfterFinishingIsNotCountedAsLeft)
{
    Start(2, 1);
    FinishCar(0, 60.0f);
    // Car 0 has finished, so its player's leaving adds no left row.
    rules.OnPlayerLeft(*cars[0]->player);
    EXPECT_TRUE(data.leftCars.empty());
    rules.OnPlayerLeft(*cars[1]->player);
    ASSERT_EQ(data.leftCars.size(), 1u);
    EXPECT_EQ(data.leftCars[0].carId, cars[1]->Id());
    EXPECT_EQ(data.resultRows.back().status, RaceResultRow::kLeftSession);
    // The humans count fell once for car 0's finish and once for car 1's leaving: 2 to 0.
    EXPECT_EQ(data.activeHumans, 0);
    rules.OnPlayerLeft(*cars[1]->player);
    EXPECT_EQ(data.leftCars.size(), 1u) << "a player leaves once";
}

// A player whose machine's RaceOver listed its car running keeps that row when it leaves, and its
// human is not counted out twice: the humans still driving keep the race going.
TEST_F(StandardRaceTest, APlayerWhoLeavesAfterItsRaceOverKeepsItsRowAndIsCountedOutOnce)
{
    // Three humans; car 2 is then made remote.
    Start(3, 0);
    cars[2]->player->flags_ &= uint16_t(~Endpoint::IS_LOCAL);
    RaceOver over;
    over.records = {StillRunning(2, 0, 5)};
    // The running record takes car 2 out and lowers the humans count from 3 to 2.
    rules.OnRaceOver(over);
    ASSERT_EQ(data.activeHumans, 2);
    rules.OnPlayerLeft(*cars[2]->player);
    EXPECT_EQ(data.activeHumans, 2);
    EXPECT_TRUE(data.leftCars.empty());
    ASSERT_EQ(data.stillRunningCars.size(), 1u);
    // A tick with two humans still driving must not end the race.
    rules.Tick(1.0f);
    EXPECT_EQ(data.raceFinished, 0) << "two humans still drive";
}

// The players that an online race's lost session takes with it have not left: this machine's race
// is over, and no results are made of their going.
TEST_F(StandardRaceTest, PlayersRemovedWithALostSessionHaveNotLeft)
{
    // An online race with two humans and no live session object, so the session counts as lost.
    RulesRace::Start(kRaceModeStandard, 2, 0, 1, 90.0f, kGameTypeOnline);
    for (CarBody* car : cars)
        rules.OnPlayerLeft(*car->player);
    EXPECT_TRUE(data.leftCars.empty());
    EXPECT_TRUE(data.resultRows.empty());
    EXPECT_EQ(data.activeHumans, 2);

    // While this object lives the session counts as running, and leaving counts again.
    rules_test::LiveSession session;
    rules.OnPlayerLeft(*cars[1]->player);
    EXPECT_EQ(data.leftCars.size(), 1u) << "a player who leaves a running session has left";
}

TEST_F(StandardRaceTest, TheClockEndsTheRaceOnceAndOnlyAnActiveFinishWaitCounts)
{
    Start(1, 1, 1, 10.0f);
    // A zero finish wait that is not active must not end the race.
    data.finishWait = 0.0f;
    rules.Tick(1.0f);
    EXPECT_EQ(data.raceFinished, 0) << "a finish wait that does not run ends nothing";

    // Three end conditions meet in the next tick: an active finish wait that runs out, no humans
    // driving, and a clock that goes from 0.5 s to -0.5 s.
    data.finishWaitActive = 1;
    data.finishWait = 0.5f;
    data.activeHumans = 0;
    data.timeLeft = 0.5f;
    RaceOver over;
    over.records = {StillRunning(0, 0, 1)};
    // Taking car 0 out builds the rows first; ending the race must not add to them.
    rules.OnRaceOver(over);
    const std::size_t rows = data.resultRows.size();
    rules.Tick(1.0f);
    EXPECT_EQ(data.raceFinished, 1);
    EXPECT_EQ(data.resultRows.size(), rows) << "three reasons to end, one end";
    EXPECT_FLOAT_EQ(data.timeLeft, -0.5f);
}

// A lap that leaves one to go closes the pits for the car; a human of a single-player race is also
// told that his final lap begins.
struct FinalLapCase {
    // Shown in the failure trace of the case.
    const char* why;
    // 0 is single player, 1 local multiplayer and 2 online, as the case descriptions read.
    uint32_t gameType;
    int car;   // car 0 is the human, car 1 a computer car
    // With 2 laps, lap 1 leaves one to go; with 3 it does not.
    int32_t laps;
    // Whether the lap closes the car's pits.
    bool finalLap;
    // Whether the final-lap notice is posted.
    bool told;
};

class LapBeforeTheLast : public StandardRaceTest, public ::testing::WithParamInterface<FinalLapCase> {};

TEST_P(LapBeforeTheLast, ClosesThePitsAndAnnouncesTheFinalLapToASinglePlayer)
{
    const FinalLapCase& c = GetParam();
    SCOPED_TRACE(c.why);
    RulesRace::Start(kRaceModeStandard, 1, 1, c.laps, 90.0f, c.gameType);
    // This call's lines are thrown away, so the count below takes only the lines returned after
    // the lap.
    StatusLines();
    ProgressEntry* entry = Entry(c.car);
    ASSERT_NE(entry, nullptr);
    // One lap is done, short of the race's laps, so no car finishes.
    entry->lapsCompleted = 1;
    rules.OnLapCompleted({Key(c.car), 1});
    const std::vector<std::string> lines = StatusLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "S_FINALLAP_HUD"), c.told ? 1 : 0);
    EXPECT_EQ(cars[std::size_t(c.car)]->pitsAllowed, c.finalLap ? 0 : 1);
    EXPECT_TRUE(data.resultRows.empty()) << "no car finished";
}

INSTANTIATE_TEST_SUITE_P(StandardRace, LapBeforeTheLast,
                         ::testing::Values(FinalLapCase{"single player, lap 1 of 2", 0, 0, 2, true, true},
                                           FinalLapCase{"local multiplayer: no notice", 1, 0, 2, true, false},
                                           FinalLapCase{"online: no notice", 2, 0, 2, true, false},
                                           FinalLapCase{"a computer car: no notice", 0, 1, 2, true, false},
                                           FinalLapCase{"lap 1 of 3 is not the last but one", 0, 0, 3, false, false}));

TEST_F(StandardRaceTest, ReportsForCarsNotRunningAndHostileRaceOverRecordsChangeNothing)
{
    Start(1, 1);
    // A player key of no car in the race.
    rules.OnLapCompleted({12345, 5});
    RaceOver over;
    // An unknown session player id, then car 0's id with a NaN best lap, then car 0's id with an
    // infinite segment distance.
    over.records = {{999, 1.0f, 1, 1, 1.0f}, {10, NAN, 1, 1, 1.0f}, {10, 1.0f, 1, 1, INFINITY}};
    rules.OnRaceOver(over);
    EXPECT_TRUE(data.resultRows.empty());
    EXPECT_TRUE(data.stillRunningCars.empty());
    EXPECT_EQ(data.activeHumans, 1);
}

}  // namespace
