/*
 * Tests GameStatsManager against a fake leaderboard service whose reads stay open until the test
 * fills in rows and calls OnQueryFinished itself, standing in for the read-finished message. The
 * fixture registers boards 0, 25 and 26, a current profile with save data and the statistics
 * recorder, and deletes any manager before and after each test, so every test starts from a
 * manager made afresh by Get. The last tests check the time texts and the board numbering with
 * fixed worked cases.
 */
#include "game/frontend/game_stats_manager.h"

#include "engine/core/localization/localization_test_env.h"
#include "engine/online/profile_system.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/user_save_data.h"

#include <gtest/gtest.h>

namespace {

// A leaderboard service whose reads the test finishes with the rows it chooses.
class cFakeLeaderboard : public cLeaderboard {
    BRISOLT_CLASS(cFakeLeaderboard, cLeaderboard);

public:
    int32_t PlatformStartWrite() override { return kStarted; }
    // Each read the manager starts is counted; tests set readAnswer to a refusal code to make
    // StartQuery fail at once.
    int32_t PlatformStartRead() override
    {
        ++reads;
        return readAnswer;
    }
    // Ends the running read with `count` rows of twelve columns (row i: rank start + i + 1,
    // score 100 - i), the user's at `own`.
    void Finish(int32_t count, int32_t total, int32_t own = -1)
    {
        // Column 0 is the score on driver rows and the time on time-trial rows, so row i scores
        // 100 - i, or on a time-trial board shows 100 - i milliseconds; every other column holds
        // 4.
        LeaderboardQuery& query = MutableQuery();
        query.total = total;
        query.ownRow = own;
        for (int32_t i = 0; i < count; ++i) {
            LeaderboardRow row{cString(("user" + std::to_string(i)).c_str()), query.start + i + 1, {}, uint64_t(i)};
            for (const LeaderboardColumn& column : query.columns)
                row.values.push_back({column.column, LeaderboardValue::Int64(column.column == 0 ? 100 - i : 4)});
            query.rows.push_back(row);
        }
    }

    int32_t readAnswer = kStarted;
    int32_t reads = 0;
};

class StatsManagerTest : public ::testing::Test {
protected:
    StatsManagerTest()
    {
        service.MarkMemberOwned();
        for (int32_t key : {0, 25, 26})
            service.RegisterLeaderboard({key, cString("board"), key, {{0, 0}, {1, 0}}, 0});
        profiles.MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->name = cStringW(u"Ada");
        save = profile->GetOrCreate<ZNTUserSaveData>();
        profiles.SetCurrentProfile(0);
        // The recorder must exist: the driver page writes the player's rank to the save data only
        // while a recorder instance is present.
        GameStatsRecorder::Get();
        // Deleting the instance makes the next Get create a fresh manager, so no query state or
        // cached page carries over between tests.
        delete GameStatsManager::Instance();
    }
    ~StatsManagerTest() override { delete GameStatsManager::Instance(); }

    GameStatsManager& Manager() { return GameStatsManager::Get(); }
    void QueryDrivers(int32_t kind, int32_t count)
    {
        Manager().StartQuery(0, kind, 0, count, Manager().DriverColumns());
    }

    cFakeLeaderboard service;
    cProfileSystem_Win32 profiles;
    ZNTUserSaveData* save = nullptr;
};

std::vector<std::string> Names(const DriverScorePage& page)
{
    std::vector<std::string> names;
    for (const DriverScoreRow& row : page.rows)
        names.push_back(row.userName);
    return names;
}

TEST_F(StatsManagerTest, PagesShowPlaceholdersWhileQueryingAndFillUpWithDashes)
{
    QueryDrivers(LeaderboardQuery::kGlobal, 4);
    EXPECT_EQ(Manager().GetStatus(), 1);
    EXPECT_EQ(Names(Manager().GetDriverScorePage()), (std::vector<std::string>{" ", " ", " ", " "}));
    service.Finish(3, 3);
    Manager().OnQueryFinished(true, true);
    // The result had no own row (ownRow -1), so finishing it starts a second read for the user's
    // own entry.
    EXPECT_EQ(service.reads, 2) << "the user's own entry is fetched next";
    EXPECT_EQ(Names(Manager().GetDriverScorePage()), (std::vector<std::string>{"user0", "user1", "user2", "-"}))
        << "the formatted rows stay on show while the own entry is fetched";
    EXPECT_EQ(Manager().StartQuery(25, LeaderboardQuery::kGlobal, 0, 10, Manager().TimeTrialColumns()), 10)
        << "waits for the running query";
}

TEST_F(StatsManagerTest, TenAskedThreeReturned)
{
    Manager().StartQuery(25, LeaderboardQuery::kGlobal, 0, 10, Manager().TimeTrialColumns());
    service.Finish(3, 3);
    Manager().OnQueryFinished(true, true);
    const TimeTrialPage& page = Manager().GetTimeTrialPage();
    ASSERT_EQ(page.rows.size(), 10u);
    EXPECT_EQ(page.rows[2].userName, "user2");
    EXPECT_EQ(page.rows[3].userName, "-");
    // Board 25 is 1 + 24 * 1, so the page decodes track 1, class 0, variant 0; row 1's rank is
    // start 0 + 1 + 1 = 2 and row 0's time is its column value 100 ms.
    EXPECT_EQ(page.track, 1);
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(Manager().TimeTrialTime(0), "00:00:100");
    EXPECT_EQ(Manager().TimeTrialTime(10), "--:--:--");
    EXPECT_EQ(Manager().TimeTrialUserName(10), "-");
    EXPECT_EQ(Manager().TimeTrialCar(10), 65535);
    EXPECT_EQ(Manager().TimeTrialRank(1), "2");
}

TEST_F(StatsManagerTest, AQueryDuringAQueryWaitsReplacingAnOlderOne)
{
    QueryDrivers(LeaderboardQuery::kGlobal, 5);
    Manager().StartQuery(25, LeaderboardQuery::kFriends, 0, 7, Manager().TimeTrialColumns());
    Manager().StartQuery(26, LeaderboardQuery::kGlobal, 3, 8, Manager().TimeTrialColumns());
    EXPECT_EQ(service.reads, 1);
    // All three requests are counted, but only the first reaches the service; the third replaces
    // the second in the waiting slot.
    EXPECT_EQ(Manager().requestCount, 3u);
    service.ResetQuery();
    Manager().OnQueryFinished(true, true);
    EXPECT_EQ(service.reads, 2);
    EXPECT_EQ(service.Query().key, 26) << "the newer waiting query";
    EXPECT_EQ(service.Query().start, 3);
    EXPECT_EQ(Manager().GetStatus(), 1);
}

TEST_F(StatsManagerTest, RefusedOrFailedQueriesEndInStatus3)
{
    service.readAnswer = cLeaderboard::kInvalid;
    // A refused start fails at once, with no finished message needed.
    QueryDrivers(LeaderboardQuery::kGlobal, 0);
    EXPECT_EQ(Manager().GetStatus(), 3);
    service.readAnswer = cLeaderboard::kStarted;
    service.ResetQuery();
    QueryDrivers(LeaderboardQuery::kGlobal, 3);
    Manager().OnQueryFinished(true, false);
    EXPECT_EQ(Manager().GetStatus(), 3);
}

TEST_F(StatsManagerTest, TheOwnEntryGoesToTheSaveDataAndAnEmptyResultZeroesIt)
{
    save->gameStatistics.driverScore_ = 55;
    QueryDrivers(LeaderboardQuery::kAroundUser, 3);
    // The own entry is row 1: rank 0 + 1 + 1 = 2 and score 100 - 1 = 99, replacing the stored 55;
    // since it came back with the result, no second read follows.
    service.Finish(3, 40, 1);
    Manager().OnQueryFinished(true, true);
    EXPECT_EQ(save->gameStatistics.rank, 2u);
    EXPECT_EQ(save->gameStatistics.driverScore_, 99u);
    EXPECT_EQ(service.reads, 1) << "the own entry was in the result";

    service.ResetQuery();
    QueryDrivers(LeaderboardQuery::kAroundUser, 1);
    // An around-user read with no rows means the player has no entry, so both stored values are
    // reset to 0.
    service.Finish(0, 40);
    Manager().OnQueryFinished(true, true);
    EXPECT_EQ(save->gameStatistics.rank, 0u);
    EXPECT_EQ(save->gameStatistics.driverScore_, 0u);
}

TEST_F(StatsManagerTest, TheOwnRowShowsTheStoredStatisticsButNameRankAndScore)
{
    GameStatistics& stored = save->gameStatistics;
    stored.totalRaces_ = 4;
    stored.totalWins_ = 1;
    stored.totalTimeTrialRaces_ = 6;
    stored.totalPitstops_ = 5;
    QueryDrivers(LeaderboardQuery::kGlobal, 3);
    // Three rows are asked and two returned, the own entry at row 1, so row 2 is a "-" filler and
    // row 3 lies past the page.
    service.Finish(2, 2, 1);
    Manager().OnQueryFinished(true, true);
    EXPECT_EQ(Manager().DriverScoreCell(1, DriverCell::UserName), "user1");
    EXPECT_EQ(Manager().DriverScoreCell(1, DriverCell::Rank), "2");
    EXPECT_EQ(Manager().DriverScoreCell(1, DriverCell::Score), "99");
    // On the own row, name, rank and score come from the board and the rest from the stored
    // statistics: 4 races + 6 time trials = 10, 1 win of 4 races = 25.0, 5 pitstops over 10 races
    // = 0.5.
    EXPECT_EQ(Manager().DriverScoreCell(1, DriverCell::TotalRaceCompleted), "10") << "stored";
    EXPECT_EQ(Manager().DriverScoreCell(1, DriverCell::WinRatio), "25.0") << "stored";
    EXPECT_EQ(Manager().DriverScoreCell(1, DriverCell::AveragePitstops), "0.5") << "stored";
    // Row 0 is built from the board, where every non-score column is 4: races 4 + time trials 4 =
    // 8, and 4 wins of 4 races = 100.0.
    EXPECT_EQ(Manager().DriverScoreCell(0, DriverCell::TotalRaceCompleted), "8") << "the board's 4 + 4";
    EXPECT_EQ(Manager().DriverScoreCell(0, DriverCell::WinRatio), "100.0");
    EXPECT_EQ(Manager().DriverScoreCell(2, DriverCell::UserName), "-");
    EXPECT_EQ(Manager().DriverScoreCell(3, DriverCell::UserName), "N/A");
    EXPECT_EQ(Manager().StoredDriverCell(DriverCell::UserName), "Ada");
    EXPECT_EQ(Manager().StoredDriverCell(DriverCell::BestCircuit), "N/A") << "no races on any circuit";

    profiles.SetCurrentProfile(-1);
    for (DriverCell cell : {DriverCell::UserName, DriverCell::Rank, DriverCell::Score, DriverCell::WinRatio})
        EXPECT_EQ(Manager().StoredDriverCell(cell), "N/A") << "without a current profile";
}

TEST(StatsTextsTest, LapTimes)
{
    const struct {
        uint32_t milliseconds;
        const char* text;
    } cases[] = {{45500, "00:45:500"}, {65250, "01:05:250"}, {6000000, "100:00:000"}, {0, "--:--:--"}, {7, "00:00:007"}};
    for (const auto& c : cases)
        EXPECT_EQ(LapTimeText(c.milliseconds), c.text) << c.milliseconds;
}

TEST(StatsTextsTest, TimeTrialBoards)
{
    EXPECT_EQ(TimeTrialBoard(0, 0, 0), 1);
    // 1 + 24 * 8 + 4 * 5 + 3 = 216; the last case has class 5 and variant 7, wrapped to 1 and 1.
    EXPECT_EQ(TimeTrialBoard(8, 3, 5), 216);
    EXPECT_EQ(TimeTrialBoard(1, 5, 7), 1 + 24 + 4 * 1 + 1) << "class mod 4, variant mod 6";
}

using StatsRaceTimeTextTest = LocalizationTestEnv;

// The localisation's "RACETIME_FORMAT" (English on the PC), as the loaded text file gives it.
void LoadRaceTimeFormat(const std::u16string& format)
{
    LocFile file;
    file.languages = {u"English"};
    file.platforms = {u"PC"};
    file.texts = {{u"racetime_format", {format}}};
    file.characters = u" %_0123456789dhmnsx";
    cLocalizationResource resource;
    cMemoryStream stream;
    OpenBytes(stream, file.Bytes().Bytes());
    // ASSERT_TRUE returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test when loading fails.
    ASSERT_TRUE(resource.Load(stream));
}

TEST_F(StatsRaceTimeTextTest, TotalRaceTimesFillTheLocalisedFormatWithDaysHoursAndMinutes)
{
    {
        cLocalizationServer localization;
        ASSERT_NO_FATAL_FAILURE(LoadRaceTimeFormat(u"_dd _02dh _02dm"));   // the sample data's text
        const struct {
            double seconds;
            const char* text;
        } cases[] = {{0.0, "0d 00h 00m"},       {59.9, "0d 00h 00m"},          {3599.99, "0d 00h 59m"},
                     {93784.9, "1d 02h 03m"},   {90061.0 * 40, "41d 16h 40m"}};
        for (const auto& c : cases)
            EXPECT_EQ(TotalRaceTimeText(c.seconds), c.text) << c.seconds;
    }
    {
        cLocalizationServer localization;
        ASSERT_NO_FATAL_FAILURE(LoadRaceTimeFormat(u"_s _n _x _dd _dd _dd _dd __"));
        // Only the first three %d take values; %s, %n, %x and the fourth %d are copied as text,
        // and %% becomes a single %.
        EXPECT_EQ(TotalRaceTimeText(93784.0), "%s %n %x 1d 2d 3d %dd %")
            << "a text from the data files fills only three integers and passes every other conversion as text";
    }
    // Each server lived only inside its braces, so here no localization exists and the text comes
    // out empty.
    EXPECT_EQ(TotalRaceTimeText(93784.0), "") << "no localisation: no format";
}

}  // namespace

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFakeLeaderboard);
