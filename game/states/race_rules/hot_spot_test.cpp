/*
 * Exercises the hot-spot rules on a three-player online race whose cars have endpoint ids 10, 11
 * and 12. HotSpotRun starts the race record, collects its players and calls Begin. Arrivals are
 * posted to the hot-spot queue that Tick drains. Each car's HotSpotUpdate handler records the
 * update and feeds it back into the same HotSpot, so a local player's own scores arrive through
 * ApplyUpdate as they would on another machine. A held LiveSession keeps the session running;
 * resetting it makes the session gone.
 */
#include "game/states/race_rules/hot_spot.h"

#include "engine/core/object/local_settings.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_messages.h"
#include "game/session/message_policy.h"
#include "game/session/message_type.h"
#include "game/states/race_flow/race_bookkeeping.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/live_session_test_support.h"
#include "game/states/race_rules/race_rules_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// One frame at 60 ticks a second: the step most tests tick by, so that arrivals are drained while
// almost no time passes.
constexpr float kSpotTick = 1.0f / 60.0f;

// An online hot-spot race of three players (endpoint ids 10, 11, 12) over the track's spots, its
// session running; the local players' updates reach the rules as the session would deliver them.
struct HotSpotRun : rules_test::RulesRace {
    // The message queues are reached through free functions and outlive any one run, so they are
    // emptied both when a run starts and when it ends; otherwise arrivals or spot messages left by
    // one test would reach the next.
    HotSpotRun() { ClearQueues(); }
    ~HotSpotRun() { ClearQueues(); }
    static void ClearQueues()
    {
        GetHotSpotMessageQueue().clear();
        GetHotSpotPositionMessageQueue().clear();
        GetHotSpotGraphicPositionMessageQueue().clear();
    }

    // `localPlayers` of the three are on this machine; spots 0..spots-1 of four track positions.
    void StartHotSpot(int spots, int localPlayers = 3)
    {
        // Three cars in an online race; the spots and the players are filled in after this and
        // before Begin.
        Start(kRaceModeHotSpot, 3, 0, 1, 300.0f, kGameTypeOnline);
        for (int car = 0; car < 3; ++car) {
            // Cars from index localPlayers on lose their player flags, which makes them the
            // players not on this machine; in these tests their updates arrive only through
            // ApplyUpdate calls made by the test itself.
            if (car >= localPlayers)
                cars[std::size_t(car)]->player->flags_ = 0;
            // Every car's session policy gets a handler, so whatever HotSpot sends through a
            // player's session is recorded in routed in sending order and applied at once.
            AddHandler<HotSpotUpdate>(cars[std::size_t(car)]->player->gamePolicy_->handlers_,
                                      [this](const HotSpotUpdate& message) {
                                          routed.push_back(message);
                                          rules.ApplyUpdate(message);
                                      });
        }
        for (int spot = 0; spot < spots; ++spot)
            data.hotSpotIndexes.push_back(spot);
        data.hotSpotCount = spots;
        // Players are collected before Begin because Begin with no spots ends the race and builds
        // results at once, which needs the player list.
        CollectHotSpotPlayers(data);
        // Four track positions along x at 0, 10, 20 and 30; spot i takes position
        // hotSpotIndexes[i], and an index past 3 takes the last.
        rules.Begin({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    }
    // Posts a HotSpotMessage with the car's id; nothing scores until the next Tick drains the
    // queue.
    void Arrive(int car) { PostMessage(GetHotSpotMessageQueue(), std::make_shared<HotSpotMessage>(cars[std::size_t(car)]->Id())); }
    HotSpotPlayer& Racer(int car) { return data.hotSpotPlayers[std::size_t(car)]; }
    static HotSpotUpdate Update(int16_t id, int32_t spot, int32_t score, uint8_t final = 0)
    {
        HotSpotUpdate update;
        update.endpointId = id;
        update.number = spot;
        update.points = score;
        update.flag = final;
        return update;
    }

    std::vector<HotSpotUpdate> routed;
    HotSpot rules{data};
    // Constructed in place so a session is live in every test; reset() ends it, so that later
    // leaves count as the session's loss.
    std::optional<rules_test::LiveSession> session{std::in_place};
};

TEST(HotSpot, AnArrivalScores33PointsPerSecondLeftRounded)
{
    const struct {
        float left;
        int32_t score;
    } cases[] = {{12.3f, 396}, {12.6f, 429}, {30.0f, 990}, {0.4f, 0}, {-0.01f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(HotSpot::SpotScore(c.left), c.score) << c.left;

    HotSpotRun run;
    run.StartHotSpot(3);
    // Leaves 12.3 s, or a hair more, on the spot's clock after one tick; either rounds to 12 and
    // scores 396.
    run.data.hotSpotTimer = 12.3f + kSpotTick;
    // Two arrivals of the same car in one tick: only the first scores and sends an update.
    run.Arrive(0);
    run.Arrive(0);
    run.rules.Tick(kSpotTick);
    ASSERT_EQ(run.routed.size(), 1u) << "a spot scores once";
    EXPECT_EQ(run.routed[0].number, 1);
    EXPECT_EQ(run.routed[0].points, 396);
    EXPECT_EQ(run.Racer(0).spotScores[0], 396);
    EXPECT_EQ(run.Racer(0).totalScore, 396);
    EXPECT_EQ(run.Racer(0).spotsReached, 1);
    // Three players were counted for the first spot and one has reached it, so two are still
    // awaited.
    EXPECT_EQ(run.data.playersToReach, 2);
}

TEST(HotSpot, WhenEveryPlayerReachedTheSpotTheNextOpensInThatTick)
{
    HotSpotRun run;
    run.StartHotSpot(3);
    // Drops the placement messages that Begin posted for the first spot, so the queues below hold
    // only those for the spot that opens next.
    HotSpotRun::ClearQueues();
    // Five seconds pass, leaving 25 on the clock; the checks below show that the new spot restarts
    // at the full 30.
    run.rules.Tick(5.0f);
    for (int car = 0; car < 3; ++car)
        run.Arrive(car);
    run.rules.Tick(kSpotTick);
    // All three counted players arrived, so spot 0 closes and spot 1 opens in the same Tick,
    // without waiting out the clock.
    EXPECT_EQ(run.data.currentHotSpot, 1u);
    EXPECT_FLOAT_EQ(run.data.hotSpotTimer, 30.0f);
    EXPECT_EQ(run.data.playersToReach, 3);
    ASSERT_EQ(GetHotSpotPositionMessageQueue().size(), 1u);
    // Spot 1 sits at track position 1, x = 10; its marker takes radius kMarkerScale and flag 1,
    // shown.
    EXPECT_FLOAT_EQ(GetHotSpotPositionMessageQueue()[0]->position[0], 10.0f);
    EXPECT_EQ(GetHotSpotPositionMessageQueue()[0]->actorId, StringHash("HOT_SPOT"));
    ASSERT_EQ(GetHotSpotGraphicPositionMessageQueue().size(), 1u);
    EXPECT_FLOAT_EQ(GetHotSpotGraphicPositionMessageQueue()[0]->radius, 5.0f);
    EXPECT_EQ(GetHotSpotGraphicPositionMessageQueue()[0]->flag, 1);
}

TEST(HotSpot, APlayerAheadAtTheNextSpotIsNotCountedForItAgain)
{
    HotSpotRun run;
    // Only cars 0 and 1 are local; car 2 (endpoint 12) is reported through updates alone.
    run.StartHotSpot(3, 2);
    // Car 2 reports spot 2 while spot 1 is still open; its spotsReached takes the reported number.
    run.rules.ApplyUpdate(HotSpotRun::Update(12, 2, 500));
    EXPECT_EQ(run.Racer(2).spotsReached, 2);
    // 31 s runs out the first spot's 30-second clock; the second spot then counts only cars 0 and
    // 1, because car 2 has already reached it.
    run.rules.Tick(31.0f);
    EXPECT_EQ(run.data.currentHotSpot, 1u);
    EXPECT_EQ(run.data.playersToReach, 2);
}

TEST(HotSpot, LaterSpotsWaitOnlyForPlayersStillRacing)
{
    HotSpotRun run;
    run.StartHotSpot(3);
    // Car 2 leaves while spot 0 is open and stays counted for it, so the arrivals of cars 0 and 1
    // do not close that spot.
    run.rules.OnPlayerLeft(*run.cars[2]->player);
    run.Arrive(0);
    run.Arrive(1);
    run.rules.Tick(kSpotTick);
    // Only the clock closes spot 0 here; spot 1 is then counted over the two players still racing.
    run.rules.Tick(31.0f);
    EXPECT_EQ(run.data.currentHotSpot, 1u);
    EXPECT_EQ(run.data.playersToReach, 2);
    run.Arrive(0);
    run.Arrive(1);
    run.rules.Tick(kSpotTick);
    EXPECT_EQ(run.data.currentHotSpot, 2u) << "the spot closes without the player who left";
}

// A player who leaves once its result is in keeps it; one still short of its result has left.
TEST(HotSpot, APlayerWhoLeavesKeepsAResultAlreadyScored)
{
    const struct {
        const char* what;
        std::vector<HotSpotUpdate> updates;     // of the second player (endpoint 11), before it leaves
        uint32_t status;
        float score;
    } cases[] = {
        {"reached the last spot", {HotSpotRun::Update(11, 1, 891), HotSpotRun::Update(11, 2, 660)},
         RaceResultRow::kFinished, 1551.0f},
        {"final update after a spot", {HotSpotRun::Update(11, 1, 891), HotSpotRun::Update(11, 1, 891, 1)},
         RaceResultRow::kFinished, 891.0f},
        {"final update without a spot", {HotSpotRun::Update(11, 0, 0, 1)}, RaceResultRow::kDidNotFinish, 0.0f},
        {"short of the last spot", {HotSpotRun::Update(11, 1, 891)}, RaceResultRow::kLeftSession, 0.0f},
        {"no spot yet", {}, RaceResultRow::kLeftSession, 0.0f},
    };
    // Only car 0 is local, so car 1's result comes only from the listed updates, and spot 2 is the
    // last of two. Worked: 891 = 33 × 27 and 660 = 33 × 20 sum to 1551; a final update after spot
    // 1 keeps 891 as finished; a final of spot 0 does not finish; without a final or the last
    // spot, the row shows the player left, with score 0.
    for (const auto& c : cases) {
        HotSpotRun run;
        run.StartHotSpot(2, 1);
        for (const HotSpotUpdate& update : c.updates)
            run.rules.ApplyUpdate(update);
        run.rules.OnPlayerLeft(*run.cars[1]->player);
        const auto row = std::find_if(run.data.resultRows.begin(), run.data.resultRows.end(),
                                      [&](const RaceResultRow& r) { return r.playerKey == run.cars[1]->Id(); });
        ASSERT_NE(row, run.data.resultRows.end()) << c.what;
        EXPECT_EQ(row->status, c.status) << c.what;
        EXPECT_EQ(row->raceValue, c.score) << c.what;
        // Only a finished row takes a place; the leaver is the only player whose result is in, so
        // it is first.
        EXPECT_EQ(row->place, c.status == RaceResultRow::kFinished ? 1u : 0u) << c.what;
    }
}

// The players that a lost session takes with it have not left: this machine's race is over, and
// no results are made of their going.
TEST(HotSpot, PlayersRemovedWithALostSessionHaveNotLeft)
{
    HotSpotRun run;
    run.StartHotSpot(1);
    run.rules.ApplyUpdate(HotSpotRun::Update(11, 1, 891));
    // Ends the session before the cars leave, as when a lost session removes its players.
    run.session.reset();
    for (CarBody* car : run.cars)
        run.rules.OnPlayerLeft(*car->player);
    for (int car = 0; car < 3; ++car)
        EXPECT_NE(run.Racer(car).status, HotSpotPlayer::kLeftSession) << car;
    // Only car 1, which reached the single spot and so has its result in, has a row; the other two
    // are not turned into leavers.
    ASSERT_EQ(run.data.resultRows.size(), 1u);
    EXPECT_EQ(run.data.resultRows[0].status, RaceResultRow::kFinished);
}

TEST(HotSpot, ALocalPlayerWithoutASpotEndsWithAFinalUpdateOfSpotZero)
{
    HotSpotRun run;
    run.StartHotSpot(1);
    // Only car 1 reaches the one spot; when the clock runs out the race ends, and cars 0 and 2,
    // both local, send final updates of spot 0.
    run.Arrive(1);
    run.rules.Tick(kSpotTick);
    run.rules.Tick(31.0f);
    EXPECT_EQ(run.data.raceFinished, 1);
    // Car 1's spot update comes first, then the two final updates.
    ASSERT_EQ(run.routed.size(), 3u);
    EXPECT_EQ(run.routed[1].number, 0);
    EXPECT_EQ(run.routed[1].flag, 1);
    EXPECT_EQ(run.Racer(0).status, HotSpotPlayer::kNoSpot);
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    // Car 1 ranks first on its score; the players without a spot rank after it as not finished.
    EXPECT_EQ(run.data.resultRows[0].playerKey, run.cars[1]->Id());
    EXPECT_EQ(run.data.resultRows[0].place, 1u);
    EXPECT_EQ(run.data.resultRows[2].status, RaceResultRow::kDidNotFinish);
    EXPECT_EQ(GetHotSpotGraphicPositionMessageQueue().back()->flag, 0) << "the marker goes";
}

TEST(HotSpot, ResultsRankByTotalScoreWithGapsToTheFirst)
{
    HotSpotRun run;
    run.StartHotSpot(2);
    // Cars 1 and 2 tie on 1500, and car 0 trails the first by 1500 - 900 = 600.
    const int32_t totals[] = {900, 1500, 1500};
    for (int car = 0; car < 3; ++car) {
        run.Racer(car).totalScore = totals[car];
        run.Racer(car).status = HotSpotPlayer::kFinished;
    }
    run.rules.BuildResults();
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    const float gaps[] = {0.0f, 0.0f, 600.0f};
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(run.data.resultRows[row].place, row + 1);
        // Points fall from 3 for first to 1 for third, so car 0 takes 1 into its standing.
        EXPECT_EQ(run.data.resultRows[row].points, int32_t(3 - row));
        EXPECT_FLOAT_EQ(run.data.resultRows[row].gap, gaps[row]);
    }
    EXPECT_EQ(run.data.resultRows[2].playerKey, run.cars[0]->Id());
    EXPECT_EQ(run.Standing(0).championshipPoints, 1);
    // A second build repeats the rows but must not add the points again.
    run.rules.BuildResults();
    EXPECT_EQ(run.Standing(0).championshipPoints, 1) << "applied once";
    EXPECT_EQ(run.data.resultsFinal, 0);
}

// Each machine makes the race's cars in an order of its own; equal scores still list alike
// everywhere, in the order of the players' session ids.
TEST(HotSpot, EqualScoresRankByTheSessionIdsWhateverOrderTheCarsWereMadeIn)
{
    // Equal scores of 891, with the player list both as made and reversed; both orders must list
    // the cars by session id, cars[0] first.
    for (const bool reversed : {false, true}) {
        HotSpotRun run;
        run.StartHotSpot(1);
        if (reversed)
            std::reverse(run.data.hotSpotPlayers.begin(), run.data.hotSpotPlayers.end());
        for (HotSpotPlayer& player : run.data.hotSpotPlayers) {
            player.totalScore = 891;
            player.status = HotSpotPlayer::kFinished;
        }
        run.rules.BuildResults();
        ASSERT_EQ(run.data.resultRows.size(), 3u);
        for (std::size_t row = 0; row < 3; ++row)
            EXPECT_EQ(run.data.resultRows[row].playerKey, run.cars[row]->Id()) << reversed << " " << row;
    }
}

// The run report gives a hot-spot row its score, not a time made of the score.
TEST(HotSpot, TheRunReportShowsTheScores)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // Turns the log on so that BuildResults writes its run report to stderr, captured below.
    settings.LogSystemEnabled = true;
    HotSpotRun run;
    run.StartHotSpot(1);
    for (int car = 0; car < 3; ++car) {
        // Totals of 924, 891 and 858, 33 points apart.
        run.Racer(car).totalScore = 924 - 33 * car;
        run.Racer(car).status = HotSpotPlayer::kFinished;
    }
    testing::internal::CaptureStderr();
    run.rules.BuildResults();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("race result: 1 "), std::string::npos) << report;
    EXPECT_NE(report.find(" 924 points "), std::string::npos) << report;
    // 924 read as seconds would print as 15:24 (15 × 60 + 24); the report must show it as points
    // instead.
    EXPECT_EQ(report.find("15:24"), std::string::npos) << report;
    EXPECT_NE(report.find("race statistics committed:"), std::string::npos)
        << "final results commit the race's statistics, as every other mode's do\n"
        << report;
}

TEST(HotSpot, OnlyRowsUpToTheFirstUnfinishedOneReachTheStandings)
{
    HotSpotRun run;
    run.StartHotSpot(2);
    run.Racer(0).totalScore = 800;
    run.Racer(0).status = HotSpotPlayer::kFinished;
    // Car 0's row comes first and car 1's row second; car 1's is unfinished.
    run.Racer(1).status = HotSpotPlayer::kLeftSession;
    run.Racer(2).status = HotSpotPlayer::kNoSpot;
    run.Standing(1).lastPlace = 5;
    run.Standing(2).lastPlace = 6;
    run.rules.BuildResults();
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    EXPECT_EQ(run.data.resultRows[1].status, RaceResultRow::kLeftSession);
    EXPECT_EQ(run.Standing(0).lastPlace, 1u);
    // Rows from the first unfinished one on leave the standings alone: cars 1 and 2 keep their
    // preset last places, 5 and 6, while car 0 takes 1.
    EXPECT_EQ(run.Standing(1).lastPlace, 5u);
    EXPECT_EQ(run.Standing(2).lastPlace, 6u);
}

TEST(HotSpot, UpdatesThatNameNoSpotOrPlayerOfTheRaceChangeNothing)
{
    HotSpotRun run;
    run.StartHotSpot(2);
    // With two spots, numbers 1 and 2 are valid, 0 only in a final update, and a spot pays at most
    // 990 (33 × 30). Each update here breaks one of these rules or names endpoint 99, which is no
    // player of the race.
    const HotSpotUpdate hostile[] = {
        HotSpotRun::Update(10, 0, 100),        // spot 0 without final
        HotSpotRun::Update(10, 3, 100),        // past the race's spots
        HotSpotRun::Update(10, 3, 100, 1),     // a final past them
        HotSpotRun::Update(10, -1, 100, 1),
        HotSpotRun::Update(10, 1, -5),         // a negative score
        HotSpotRun::Update(10, 1, 991),        // more than a spot pays
        HotSpotRun::Update(10, 1, 2000000000, 1),
        HotSpotRun::Update(99, 1, 100),        // no such player
    };
    for (const HotSpotUpdate& update : hostile)
        run.rules.ApplyUpdate(update);
    for (int car = 0; car < 3; ++car) {
        EXPECT_EQ(run.Racer(car).totalScore, 0) << car;
        EXPECT_EQ(run.Racer(car).spotsReached, 0) << car;
        EXPECT_EQ(run.Racer(car).status, HotSpotPlayer::kDriving) << car;
    }
    // No update counted as an arrival, so all three players are still awaited at the first spot.
    EXPECT_EQ(run.data.playersToReach, 3);
}

TEST(HotSpot, ARaceWithoutSpotsEndsAtOnceWithoutASpotForAnyone)
{
    HotSpotRun run;
    // Zero spots: Begin ends the race without placing a trigger, and every player gets a
    // not-finished row.
    run.StartHotSpot(0);
    EXPECT_EQ(run.data.raceFinished, 1);
    EXPECT_TRUE(GetHotSpotPositionMessageQueue().empty());
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    for (const RaceResultRow& row : run.data.resultRows)
        EXPECT_EQ(row.status, RaceResultRow::kDidNotFinish);
}

TEST(HotSpot, ASpotIndexPastTheTrackTakesItsLastPosition)
{
    HotSpotRun run;
    // Set before StartHotSpot, which appends index 0 after it: two indexes, though the count it
    // sets is 1.
    run.data.hotSpotIndexes = {7};
    run.StartHotSpot(1);
    // Both indexes get a position; 7 is past the four track positions 0 to 3, so it takes the
    // last, x = 30, and lastTrackHotSpot holds 3.
    ASSERT_EQ(run.data.hotSpotPositions.size(), 2u);
    EXPECT_FLOAT_EQ(run.data.hotSpotPositions[0].x, 30.0f);
    EXPECT_EQ(run.data.lastTrackHotSpot, 3);
}

// The wire forms, byte by byte: the envelope's endpoint id and type id, then the body.
TEST(HotSpotMessages, GoldenBytesReadBackTheSame)
{
    const std::vector<uint8_t> warmUps = {0x05, 0x00, 0x80, 0xF4, 0xC5, 0xA9};
    const std::vector<uint8_t> update = {0xFF, 0xFF, 0x78, 0x88, 0x05, 0xBE, 0x0B, 0x00, 0x02,
                                         0x00, 0x00, 0x00, 0x8C, 0x01, 0x00, 0x00, 0x01};
    std::vector<uint8_t> written;
    FinishedEliminationWarmUps warmUpsMessage;
    WriteMessage(int16_t(5), warmUpsMessage, written);
    EXPECT_EQ(written, warmUps);
    HotSpotUpdate message = HotSpotRun::Update(11, 2, 396, 1);
    // The same buffer is reused and must then equal the update's bytes alone, so writing replaces
    // what the buffer held.
    WriteMessage(int16_t(-1), message, written);
    EXPECT_EQ(written, update);

    int16_t addressee = 0;
    HotSpotUpdate read;
    ASSERT_TRUE(ReadMessage(update.data(), update.size(), addressee, read));
    EXPECT_EQ(addressee, -1);
    EXPECT_EQ(read.endpointId, 11);
    EXPECT_EQ(read.number, 2);
    EXPECT_EQ(read.points, 396);
    EXPECT_EQ(read.flag, 1);
    FinishedEliminationWarmUps readWarmUps;
    EXPECT_TRUE(ReadMessage(warmUps.data(), warmUps.size(), addressee, readWarmUps));
    EXPECT_EQ(addressee, 5);

    // Every prefix is refused, from no bytes at all up to one byte short of the whole.
    for (std::size_t size = 0; size < update.size(); ++size)
        EXPECT_FALSE(ReadMessage(update.data(), size, addressee, read)) << "short by " << update.size() - size;
    std::vector<uint8_t> longer = update;
    longer.push_back(0);
    // A byte past the body is refused as well.
    EXPECT_FALSE(ReadMessage(longer.data(), longer.size(), addressee, read));
    // The warm-up message's type id is not HotSpotUpdate's, so reading it as one fails.
    EXPECT_FALSE(ReadMessage(warmUps.data(), warmUps.size(), addressee, read)) << "another type";
}

}  // namespace
