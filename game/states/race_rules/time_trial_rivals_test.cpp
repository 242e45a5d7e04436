/*
 * Tests of TimeTrialRivals against a GameStatsManager whose requestHandler answers each request
 * within the same call. Boards scripts a global board of ranks 1 to 20, where rank r scores r
 * seconds, and a friends board. Run calls Update until the look-up is done, within a fixed number
 * of calls. The tests check the three slots, the requests made, the run report line, the restart
 * after a request by other code, and the board number.
 */
#include "game/states/race_rules/time_trial_rivals.h"

#include "engine/core/object/local_settings.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/race_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kGoldTime = 60.0f;

// A leaderboard service over a global board of ranks 1 to 20 (score: rank seconds) whose friends
// board holds the player and the friends' global ranks; it answers at once.
struct Boards {
    explicit Boards(uint32_t playerRank, std::vector<uint32_t> friendRanks = {})
    {
        // Each request is recorded before the refusal check, so refused requests are counted too.
        manager.requestHandler = [this, playerRank, friendRanks](const GameStatsRequest& request) {
            requests.push_back(request);
            // With refuseFrom 2, the first two requests are accepted and every later one is
            // refused.
            if (refuseFrom >= 0 && int32_t(requests.size()) > refuseFrom)
                return false;
            manager.status = GameStatsManager::kFinished;
            if (request.kind == kLeaderboardFriends) {
                for (const uint32_t rank : friendRanks)
                    manager.rows.push_back(RowOf(rank));
                // The player's row comes after the friends' rows, and localRowIndex points at it.
                // The last friend listed is therefore the friend above.
                manager.localRowIndex = int32_t(manager.rows.size());
                manager.rows.push_back(RowOf(playerRank));
            } else if (request.start >= 0 && request.start < 20 && !emptyGlobal) {
                manager.rows.push_back(RowOf(uint32_t(request.start) + 1));
            }
            return true;
        };
    }
    // Scores are rank × 1000 ms, so rank 9 scores 9000 and is shown as 00:09.00.
    static GameStatsRow RowOf(uint32_t rank) { return {rank, "r" + std::to_string(rank), int32_t(rank) * 1000}; }

    TimeTrialRivals Run(float bestTime = 50.0f)
    {
        RaceSettings race;
        race.raceMode = kRaceModeTimeTrial;
        TimeTrialRivals rivals;
        // Ten calls are more than the one call per state that the look-up needs, so the loop ends
        // with the look-up done.
        for (int tick = 0; tick < 10 && rivals.state != TimeTrialRivals::kDone; ++tick)
            rivals.Update(manager, &race, bestTime, kGoldTime);
        return rivals;
    }

    GameStatsManager manager;
    std::vector<GameStatsRequest> requests;
    int32_t refuseFrom = -1;    // requests after this many are refused
    bool emptyGlobal = false;
};

struct RivalCase {
    uint32_t playerRank;
    std::vector<uint32_t> friends;
    uint32_t top, friendSlot, next;
    const char* why;
};

// First case: friend 7 sits above the player at 10 and fills the friend slot. The next page starts
// at 10 − 2 = 8, which gives rank 9.
TEST(TimeTrialRivals, FillsTheSlotsFromTheRanksAroundThePlayer)
{
    const RivalCase cases[] = {
        {10, {7}, 1, 7, 9, "a friend ranked 7th above a 10th"},
        {10, {}, 1, 5, 9, "no friend: the rival at about half the rank"},
        {3, {}, 1, 2, 0, "3rd: the next row is the friend slot's, so no next"},
        {2, {}, 1, 0, 0, "2nd: only the leader"},
        {10, {1}, 1, 5, 9, "a friend who leads counts as no friend"},
    };
    for (const RivalCase& c : cases) {
        Boards boards(c.playerRank, c.friends);
        const TimeTrialRivals rivals = boards.Run();
        EXPECT_EQ(rivals.state, TimeTrialRivals::kDone) << c.why;
        EXPECT_EQ(rivals.top.rank, c.top) << c.why;
        EXPECT_EQ(rivals.top.name, "r1") << c.why;
        EXPECT_EQ(rivals.friendSlot.rank, c.friendSlot) << c.why;
        EXPECT_EQ(rivals.next.rank, c.next) << c.why;
        EXPECT_EQ(rivals.playerRank, c.playerRank) << c.why;
    }
}

// The run report shows the slots once, when the look-up ends, "-" for an empty one.
TEST(TimeTrialRivals, TheRunReportShowsTheSlotsWhenTheLookUpEnds)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    const struct {
        uint32_t playerRank;
        float bestTime;
        const char* report;
    } cases[] = {
        {10, 50.0f, "race rivals: top r1 #1 00:01.00, friend r5 #5 00:05.00, next r9 #9 00:09.00\n"},
        {2, 50.0f, "race rivals: top r1 #1 00:01.00, friend -, next -\n"},
        {10, 0.0f, "race rivals: top -, friend -, next -\n"},
    };
    for (const auto& c : cases) {
        Boards boards(c.playerRank);
        testing::internal::CaptureStderr();
        boards.Run(c.bestTime);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << c.playerRank;
    }
}

TEST(TimeTrialRivals, ALeaderSeesHisOwnRowAsTheTop)
{
    Boards boards(1);
    const TimeTrialRivals rivals = boards.Run();
    EXPECT_EQ(rivals.top.rank, 1u);
    EXPECT_EQ(rivals.top.score, 1000);
    EXPECT_EQ(rivals.friendSlot.rank, 0u);
    // A leader's only request is the friends board, because its own row fills the top slot.
    EXPECT_EQ(boards.requests.size(), 1u) << "only the friends board";
}

TEST(TimeTrialRivals, NoBestTimeBelowGoldLooksUpNothing)
{
    // A best time of 0, one equal to gold, and one above gold all end at once with no request.
    for (const float best : {0.0f, kGoldTime, 75.0f}) {
        Boards boards(10);
        const TimeTrialRivals rivals = boards.Run(best);
        EXPECT_EQ(rivals.state, TimeTrialRivals::kDone) << best;
        EXPECT_TRUE(boards.requests.empty()) << best;
        EXPECT_EQ(rivals.top.rank, 0u) << best;
    }
}

TEST(TimeTrialRivals, ARefusedRequestOrAnEmptyDownloadEndsWithTheSlotsFound)
{
    Boards refused(10, {7});
    // The friends board and the top request are accepted. The third request, for the next row, is
    // refused, so the top slot stays filled and next stays empty.
    refused.refuseFrom = 2;
    TimeTrialRivals rivals = refused.Run();
    EXPECT_EQ(rivals.state, TimeTrialRivals::kDone);
    EXPECT_EQ(rivals.top.rank, 1u) << "the leader came before the refusal";
    EXPECT_EQ(rivals.next.rank, 0u);

    Boards none(10);
    // The very first request is refused, so no slot is filled.
    none.refuseFrom = 0;
    rivals = none.Run();
    EXPECT_EQ(rivals.top.rank, 0u);

    Boards empty(10);
    empty.emptyGlobal = true;
    rivals = empty.Run();
    EXPECT_EQ(rivals.state, TimeTrialRivals::kDone);
    EXPECT_EQ(rivals.top.rank, 0u);
    // The friends board and the top request are both made. The empty global page then ends the
    // look-up.
    EXPECT_EQ(empty.requests.size(), 2u);
}

TEST(TimeTrialRivals, RowsThatDoNotFitTheDownloadEndTheLookUp)
{
    struct Hostile {
        int32_t localRowIndex;
        GameStatsRow row;
        const char* why;
    } cases[] = {
        {5, {10, "me", 50000}, "a row index past the rows"},
        {-1, {10, "me", 50000}, "the user missing"},
        {0, {0, "me", 50000}, "rank 0"},
        {0, {10, "me", -1}, "a negative score"},
        {0, {10, "me", 2000000000}, "an absurd score"},
    };
    for (const Hostile& c : cases) {
        GameStatsManager manager;
        int requests = 0;
        manager.requestHandler = [&](const GameStatsRequest&) {
            ++requests;
            manager.status = GameStatsManager::kFinished;
            manager.rows = {c.row};
            manager.localRowIndex = c.localRowIndex;
            return true;
        };
        RaceSettings race;
        race.raceMode = kRaceModeTimeTrial;
        TimeTrialRivals rivals;
        // The first call requests the friends board. The second call reads the bad row and ends
        // the look-up, so only one request is ever made.
        rivals.Update(manager, &race, 50.0f, kGoldTime);
        rivals.Update(manager, &race, 50.0f, kGoldTime);
        EXPECT_EQ(rivals.state, TimeTrialRivals::kDone) << c.why;
        EXPECT_EQ(requests, 1) << c.why;
        EXPECT_EQ(rivals.top.rank, 0u) << c.why;
    }
}

TEST(TimeTrialRivals, ARequestByOtherCodeClearsTheSlotsAndStartsAgain)
{
    Boards boards(10, {7});
    RaceSettings race;
    race.raceMode = kRaceModeTimeTrial;
    TimeTrialRivals rivals;
    // Three calls ask the friends board, read it, and read the top. That leaves the look-up
    // waiting on the next row with the top slot filled.
    for (int tick = 0; tick < 3; ++tick)
        rivals.Update(boards.manager, &race, 50.0f, kGoldTime);
    ASSERT_EQ(rivals.top.rank, 1u);
    // A request by other code raises the manager's request count. The next Update clears the
    // slots, starts again, and asks the friends board again.
    boards.manager.RequestLeaderboard({99, kLeaderboardGlobal, 0, 1});
    rivals.Update(boards.manager, &race, 50.0f, kGoldTime);
    EXPECT_EQ(rivals.top.rank, 0u);
    EXPECT_EQ(rivals.state, TimeTrialRivals::kReadFriends) << "restarted and asked the friends board again";

    RaceSettings standard;
    // A default RaceSettings is expected not to be a time trial, which ends the look-up.
    rivals.Update(boards.manager, &standard, 50.0f, kGoldTime);
    EXPECT_EQ(rivals.state, TimeTrialRivals::kDone) << "not a time trial";
}

TEST(TimeTrialRivals, TheBoardNumberFollowsClassTrackAndLayout)
{
    struct BoardCase {
        uint32_t carClass, track;
        uint8_t reverse, shortcuts, shortLayout;
        uint32_t board;
    } cases[] = {
        {0, 0, 0, 0, 0, 1},
        {3, 0, 0, 0, 0, 4},
        {1, 2, 0, 0, 1, 1 + 48 + 4 + 1},
        {2, 10, 1, 1, 0, (2 | 240) + 20 + 1},
        {0, 1, 1, 1, 1, 24 + 0 + 1},
        {5, 0, 1, 0, 0, 1 + 12 + 1},
    };
    for (const BoardCase& c : cases) {
        RaceSettings race;
        race.carClass = c.carClass;
        race.trackIndex = c.track;
        race.reverse = c.reverse;
        race.shortcuts = c.shortcuts;
        race.shortLayout = c.shortLayout;
        EXPECT_EQ(TimeTrialBoard(race), c.board) << c.carClass << " " << c.track;
    }
}

}  // namespace
