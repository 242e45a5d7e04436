/*
 * Tests the leaderboard calls of SteamUserStats end to end against board files in a fresh
 * temporary storage root made for each test. Each helper issues one call and hands its handle to
 * Await, which registers a cCaught for the record and runs callbacks until the result arrives.
 * Some tests write or rename board files directly, acting as another process sharing the folder,
 * and then check that downloads reflect the change. The fixture resets host state before Init and
 * again after Shutdown, so no board handle, failure count or queued write carries over from one
 * test to the next.
 */
#include "host/steam/steam_leaderboards.h"

#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Three distinct user ids; some tests use small ids such as 1 to 6, 7 and 42 as users as well.
constexpr uint64_t kAlice = 76561190000000001ull;
constexpr uint64_t kBob = 76561190000000002ull;
constexpr uint64_t kCarol = 76561190000000003ull;

// Records the one result delivered to it.
template <class Record>
class cCaught final : public cSteamCallResult {
public:
    // The payload is copied, not kept, so the record stays readable after the callback returns.
    void Run(void* payload, bool ioFailure) override
    {
        record = *static_cast<Record*>(payload);
        failed = ioFailure;
    }
    std::optional<Record> record;
    bool failed = false;
};

// Finds and downloads deliver at the first RunCallbacks, but an upload's result waits until its
// files are written, hence the second round after WaitForLeaderboardWrites.
template <class Record>
cCaught<Record> Await(SteamAPICall_t call)
{
    cCaught<Record> caught;
    EXPECT_NE(call, k_uAPICallInvalid);
    SteamAPI_RegisterCallResult(&caught, call);
    SteamAPI_RunCallbacks();
    if (!caught.record) {
        // An upload's result comes once its files are written.
        steam_host::WaitForLeaderboardWrites();
        SteamAPI_RunCallbacks();
    }
    return caught;
}

class SteamLeaderboardsTest : public ::testing::Test {
protected:
    SteamLeaderboardsTest()
    {
        // mkdtemp replaces the X's in place, so the array must be writable and m_root is taken
        // from its return value.
        char pattern[] = "/tmp/zarnith_steam_boards_XXXXXX";
        m_root = mkdtemp(pattern);
        // Host state is reset before the storage root is set and Init runs, so each test starts
        // with no user, handles or failures from an earlier test.
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::ResetLeaderboards();
        steam_host::SetStorageRoot(m_root.string());
        EXPECT_TRUE(SteamAPI_Init());
    }
    ~SteamLeaderboardsTest() override
    {
        // ResetLeaderboards returns only after this process's board files are written, so the
        // folder is not removed while the writer thread still writes into it.
        SteamAPI_Shutdown();
        steam_host::ResetUser();
        steam_host::ResetLeaderboards();
        steam_host::ResetNetworking();
        std::filesystem::remove_all(m_root);
    }

    // Returns 0 both when the board is not found and when no result was delivered.
    SteamLeaderboard_t Find(const char* name)
    {
        const auto found = Await<cSteamLeaderboardFindResult>(SteamUserStats()->FindLeaderboard(name));
        return found.record && found.record->found ? found.record->leaderboard : 0;
    }

    // Uploads as `user` with the given details; the result record.
    cSteamLeaderboardScoreUploaded Upload(uint64_t user, SteamLeaderboard_t board, int32_t score,
                                          std::vector<int32_t> details = {})
    {
        // The upload is made as whichever user is current, so the id is set first; method 1 keeps
        // the better score. A missing result yields a zeroed record, so the test goes on with rank
        // 0 rather than stopping.
        steam_host::SetUserSteamId(user);
        const auto uploaded = Await<cSteamLeaderboardScoreUploaded>(SteamUserStats()->UploadLeaderboardScore(
            board, kSteamLeaderboardUploadKeepBest, score, details.data(), int(details.size())));
        EXPECT_TRUE(uploaded.record.has_value());
        return uploaded.record.value_or(cSteamLeaderboardScoreUploaded{});
    }

    // {user, rank, score} of each downloaded entry.
    std::vector<std::tuple<uint64_t, int32_t, int32_t>> Download(SteamLeaderboard_t board, int request, int start, int end)
    {
        // Only user, rank and score are read here; details are not requested (null buffer, count
        // 0).
        const auto downloaded = Await<cSteamLeaderboardScoresDownloaded>(
            SteamUserStats()->DownloadLeaderboardEntries(board, request, start, end));
        std::vector<std::tuple<uint64_t, int32_t, int32_t>> rows;
        if (!downloaded.record)
            return rows;
        for (int i = 0; i < downloaded.record->entryCount; ++i) {
            cSteamLeaderboardEntry entry{};
            EXPECT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(downloaded.record->entries, i, &entry, nullptr, 0));
            rows.emplace_back(entry.steamIdUser, entry.globalRank, entry.score);
        }
        return rows;
    }

    std::filesystem::path m_root;
};

using Rows = std::vector<std::tuple<uint64_t, int32_t, int32_t>>;

TEST_F(SteamLeaderboardsTest, FindCreatesOnlyTheGamesBoards)
{
    EXPECT_NE(Find("lb_driverscore"), 0u);
    EXPECT_NE(Find("lb_tt_tr01_md1_cl1"), 0u);
    EXPECT_EQ(Find("lb_other"), 0u) << "another name is found only when its board exists";
    // Rejected names get no call at all: the handle is invalid at once and no result is delivered.
    EXPECT_EQ(SteamUserStats()->FindLeaderboard("../escape"), k_uAPICallInvalid) << "a name is never a path";
    EXPECT_EQ(SteamUserStats()->FindLeaderboard(""), k_uAPICallInvalid);
}

TEST_F(SteamLeaderboardsTest, UploadKeepsTheBestScoreInTheBoardsOrder)
{
    const SteamLeaderboard_t score = Find("lb_driverscore");     // highest first
    const SteamLeaderboard_t times = Find("lb_tt_tr02_md1_cl1");  // lowest first
    // Trace on the highest-first board: Alice 100 ranks 1; Bob 300 takes rank 1 and moves Alice to
    // 2; Alice's 50 is worse than 100, so her 100 stays; Carol's 300 ties Bob and ranks after him.
    EXPECT_EQ(Upload(kAlice, score, 100).globalRankNew, 1);
    EXPECT_EQ(Upload(kBob, score, 300).globalRankNew, 1);
    const cSteamLeaderboardScoreUploaded worse = Upload(kAlice, score, 50, {9});
    EXPECT_EQ(worse.scoreChanged, 0) << "a worse score keeps the old one and its details";
    EXPECT_EQ(Upload(kCarol, score, 300).globalRankNew, 2) << "equal scores keep their upload order";
    EXPECT_EQ(Download(score, kSteamLeaderboardRequestGlobal, 1, 10),
              (Rows{{kBob, 1, 300}, {kCarol, 2, 300}, {kAlice, 3, 100}}));

    // On the lowest-first board Bob's 59000 beats Alice's 61000; Alice's 58000 then replaces her
    // 61000, because lower is better here, and puts her first.
    Upload(kAlice, times, 61000);
    Upload(kBob, times, 59000);
    Upload(kAlice, times, 58000);
    EXPECT_EQ(Download(times, kSteamLeaderboardRequestGlobal, 1, 10), (Rows{{kAlice, 1, 58000}, {kBob, 2, 59000}}));
    // One entry per user, so two users give two entries however many uploads they made.
    EXPECT_EQ(SteamUserStats()->GetLeaderboardEntryCount(times), 2);
}

TEST_F(SteamLeaderboardsTest, DownloadsByRangeAroundTheUserAndFriends)
{
    const SteamLeaderboard_t board = Find("lb_driverscore");
    // User u scores 100u, so rank is 7 - u: user 6 holds rank 1 and user 1 holds rank 6.
    for (uint64_t user = 1; user <= 6; ++user)
        Upload(user, board, int32_t(100 * user));     // user 6 ranks 1, user 1 ranks 6
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestGlobal, 2, 3), (Rows{{5, 2, 500}, {4, 3, 400}}));
    // The range is clipped at the last rank: ranks 6 to 9 of six entries give one row.
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestGlobal, 6, 9), (Rows{{1, 6, 100}}));

    steam_host::SetUserSteamId(3);     // rank 4
    // User 3 holds rank 4, so offsets -1 to 1 cover ranks 3 to 5.
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestAroundUser, -1, 1), (Rows{{4, 3, 400}, {3, 4, 300}, {2, 5, 200}}));
    // Friend 99 has no entry and is left out; the user's own row is included, and rows come in
    // rank order.
    steam_host::SetFriends({1, 5, 99});
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestFriends, 0, 0), (Rows{{5, 2, 500}, {3, 4, 300}, {1, 6, 100}}));
    steam_host::SetUserSteamId(42);
    EXPECT_TRUE(Download(board, kSteamLeaderboardRequestAroundUser, 0, 0).empty()) << "a user without an entry";
}

TEST_F(SteamLeaderboardsTest, DetailsAndPersonaNamesReachOtherReaders)
{
    const SteamLeaderboard_t board = Find("lb_driverscore");
    // Alice's name is written when she uploads; Bob never uploads but is the current user, and
    // Carol has neither, so her name comes back empty.
    steam_host::SetPersonaName("Alice");
    Upload(kAlice, board, 10, {1, -2, 3});
    steam_host::SetUserSteamId(kBob);
    steam_host::SetPersonaName("Bob");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(kAlice), "Alice");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(kBob), "Bob");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(kCarol), "");

    const auto downloaded = Await<cSteamLeaderboardScoresDownloaded>(
        SteamUserStats()->DownloadLeaderboardEntries(board, kSteamLeaderboardRequestGlobal, 1, 1));
    ASSERT_TRUE(downloaded.record.has_value());
    cSteamLeaderboardEntry entry{};
    int32_t details[2] = {};
    // Two of Alice's three detail words are asked for; the entry still reports three.
    ASSERT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(downloaded.record->entries, 0, &entry, details, 2));
    EXPECT_EQ(entry.details, 3) << "the stored count, even past what was asked";
    EXPECT_EQ(details[0], 1);
    EXPECT_EQ(details[1], -2);
    // The download covered rank 1 only, so index 1 is out of range.
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(downloaded.record->entries, 1, &entry, nullptr, 0));
    // 65 detail words exceed the cap of 64, so the upload is refused at once.
    std::vector<int32_t> tooMany(kSteamLeaderboardDetailsMax + 1);
    EXPECT_EQ(SteamUserStats()->UploadLeaderboardScore(board, 1, 5, tooMany.data(), int(tooMany.size())),
              k_uAPICallInvalid);
}

TEST_F(SteamLeaderboardsTest, AnotherProcessesChangeIsReadAndAFailedWriteFailsItsUpload)
{
    const SteamLeaderboard_t board = Find("lb_driverscore");
    Upload(kAlice, board, 10, {4});
    steam_host::WaitForLeaderboardWrites();
    const std::filesystem::path file = m_root / "leaderboards" / "lb_driverscore";
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    // Each line is the user, the score, the detail count and then the detail words.
    EXPECT_EQ(text.str(), "zarnith-board 2\n" + std::to_string(kAlice) + " 10 1 4\n") << "the upload is on the disk";

    // Another process replaces the board: this one reads it again.
    std::ofstream(file.string() + ".new") << "zarnith-board 2\n7 70 0\n" << kAlice << " 10 1 4\n";
    // Renaming over the board swaps the whole file, so this process rereads it and sees user 7 at
    // 70 ranked above Alice.
    std::filesystem::rename(file.string() + ".new", file);
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestGlobal, 1, 10), (Rows{{7, 1, 70}, {kAlice, 2, 10}}));

    // The board's next write cannot be made (its temporary file's name is taken by a folder): the
    // upload fails, and the board is unchanged.
    std::filesystem::create_directories(file.string() + ".tmp/taken");
    // Bob's 80 would rank first; because the write fails, the upload reports an input/output
    // failure and the download still shows the board as the other process left it.
    steam_host::SetUserSteamId(kBob);
    const auto failed = Await<cSteamLeaderboardScoreUploaded>(
        SteamUserStats()->UploadLeaderboardScore(board, kSteamLeaderboardUploadKeepBest, 80, nullptr, 0));
    EXPECT_TRUE(failed.failed) << "the failed write is reported by its upload";
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestGlobal, 1, 10), (Rows{{7, 1, 70}, {kAlice, 2, 10}}));
}

TEST_F(SteamLeaderboardsTest, AnUploadsResultWaitsForItsFilesButTheCallerDoesNot)
{
    const SteamLeaderboard_t board = Find("lb_driverscore");
    // Any writes queued by the find are finished first, so the hold affects only the upload below.
    steam_host::WaitForLeaderboardWrites();
    steam_host::HoldLeaderboardWrites(true);     // a disk slower than any frame
    std::atomic<bool> callbacksReturned = false;
    std::atomic<bool> released = false;
    // Releases the writer once the callbacks below have returned; a caller that waited for the
    // files would be freed only after some seconds, by the second condition.
    std::thread disk([&] {
        // The disk thread releases the hold after 1000 sleeps of 10 ms, about ten seconds, if the
        // callbacks never return.
        for (int waits = 0; !callbacksReturned && waits < 1000; ++waits)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        released = true;
        steam_host::HoldLeaderboardWrites(false);
    });
    cCaught<cSteamLeaderboardScoreUploaded> uploaded;
    SteamAPI_RegisterCallResult(&uploaded, SteamUserStats()->UploadLeaderboardScore(board, 1, 5, nullptr, 0));
    // Two rounds of callbacks while writes are held: neither may deliver the result.
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    const bool resultBeforeWritten = uploaded.record.has_value();
    // If RunCallbacks had blocked on the disk, released would already be true here.
    const bool waitedForTheDisk = released;
    callbacksReturned = true;
    disk.join();
    EXPECT_FALSE(waitedForTheDisk) << "the callbacks waited for the board file";
    EXPECT_FALSE(resultBeforeWritten) << "the result came before the board file was written";

    // Once the hold is released and the writes are done, the next callbacks deliver a successful
    // result with rank 1.
    steam_host::WaitForLeaderboardWrites();
    SteamAPI_RunCallbacks();
    ASSERT_TRUE(uploaded.record.has_value()) << "the result comes once the file is written";
    EXPECT_FALSE(uploaded.failed);
    EXPECT_EQ(uploaded.record->globalRankNew, 1);
}

TEST_F(SteamLeaderboardsTest, InjectedFailuresAndHostileBoardFiles)
{
    const SteamLeaderboard_t board = Find("lb_driverscore");
    // Only the next call fails: it is reported as an input/output failure and leaves the board
    // empty.
    steam_host::FailLeaderboardCalls(1);
    const auto failed = Await<cSteamLeaderboardScoreUploaded>(SteamUserStats()->UploadLeaderboardScore(board, 1, 5, nullptr, 0));
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(SteamUserStats()->GetLeaderboardEntryCount(board), 0) << "a failed call changes nothing";

    steam_host::WaitForLeaderboardWrites();     // as another process waits for the folder's lock
    // Of these lines only the first is kept: short details, a count past the cap, an unparseable
    // line and a second line for user 7 are all dropped, leaving user 7 at 70.
    std::ofstream(m_root / "leaderboards" / "lb_driverscore") << "zarnith-board 2\n"
                                                              << "7 70 2 1 2\n"
                                                              << "8 80 3 1\n"        // cut details
                                                              << "9 90 999 0\n"      // count past the cap
                                                              << "garbage\n"
                                                              << "7 75 0\n";         // a second line of user 7
    EXPECT_EQ(Download(board, kSteamLeaderboardRequestGlobal, 1, 10), (Rows{{7, 1, 70}}));
    // A file without the board header reads as an empty board.
    std::ofstream(m_root / "leaderboards" / "lb_driverscore") << "not a board";
    EXPECT_TRUE(Download(board, kSteamLeaderboardRequestGlobal, 1, 10).empty());
}

}  // namespace
