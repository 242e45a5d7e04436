/*
 * Exercises cLeaderboard_Win32 against the host Steam layer. Each test starts from a fixture that
 * resets the host's Steam state, signs a user in as the current profile and registers a score
 * board and a time board. Writes and reads are then driven to their end by running Steam callbacks
 * and collecting the listener's events. The Write and Read helpers wrap the StartWrite/EndWrite
 * and ResetQuery/StartRead pairs, so tests compare plain {event, code} pairs and {name, rank,
 * values} tuples. The cases cover registration refusals, rank ranges, reads that do not start, the
 * keep-best write chain, failure codes, capped downloads and boards shared by forked processes.
 */
#include "engine/online/leaderboard_win32.h"

#include "engine/core/app/win32_stub.h"
#include "engine/online/leaderboard_details.h"
#include "engine/online/player_profile_win32.h"
#include "engine/online/profile_test_support.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keys of the two registered boards. The write test shows the score board keeping the higher score
// and the time board keeping the lower one.
constexpr int32_t kScoreBoard = 0;
constexpr int32_t kTimeBoard = 1;

// Records every leaderboard event in arrival order so that AwaitEvent can hand them out one at a
// time.
class cLeaderboardTestListener : public cLeaderboardCallback {
    BRISOLT_CLASS(cLeaderboardTestListener, cLeaderboardCallback);

public:
    void OnLeaderboardEvent(int32_t code, const OnlineEventArgument* argument) override
    {
        // The argument's integer is the event's result code; an event without an argument is
        // recorded with -1.
        events.push_back({code, argument != nullptr ? argument->integer : -1});
    }
    std::vector<std::pair<int32_t, int32_t>> events;    // {event, code}
};

// Columns 0 to count - 1, all int32; IntColumns(2) gives {0, int32} and {1, int32}.
std::vector<LeaderboardColumn> IntColumns(int32_t count)
{
    std::vector<LeaderboardColumn> columns;
    for (int32_t i = 0; i < count; ++i)
        columns.push_back({i, LeaderboardValue::kInt32});
    return columns;
}

// An entry for the board `key`: column 0 holds the score and column 1 an extra value, both as
// int64.
LeaderboardEntry Entry(int32_t key, int64_t score, int64_t extra)
{
    return {key, {{0, LeaderboardValue::Int64(score)}, {1, LeaderboardValue::Int64(extra)}}};
}

// A Steam user signed in as the current profile, with the two boards registered.
class LeaderboardTest : public ::testing::Test {
protected:
    // Runs once before any fixture is built, so the reflected classes the fixture creates have a
    // finalized hierarchy.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The order matters: host state is reset and Steam is initialized before the user signs in,
    // and the boards are registered before the listener is attached.
    LeaderboardTest()
    {
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::ResetLeaderboards();
        // Board files live under the per-test folder; DownloadedRowsAreCapped writes its board
        // file by hand at this root's leaderboards/lb_driverscore.
        steam_host::SetStorageRoot((folder.Path() / "steam").string());
        EXPECT_TRUE(SteamAPI_Init());
        stub.MarkMemberOwned();
        stub.SteamInitialized = 1;
        profiles.MarkMemberOwned();
        service.MarkMemberOwned();
        listener.MarkMemberOwned();
        SignIn(1001, "Ada");
        // Both registrations must return 0; RegistrationRefusals relies on exactly these two
        // boards being present.
        EXPECT_EQ(service.RegisterLeaderboard({kScoreBoard, cString("lb_driverscore"), 0, IntColumns(2), 0}), 0);
        EXPECT_EQ(service.RegisterLeaderboard({kTimeBoard, cString("lb_tt_tr01_md1_cl1"), 1, IntColumns(2), 1}), 0);
        service.AddCallback(&listener);
    }
    // The host is reset again, networking included, so that nothing a test left behind reaches the
    // next one.
    ~LeaderboardTest() override
    {
        SteamAPI_Shutdown();
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::ResetLeaderboards();
        steam_host::ResetNetworking();
    }

    // The forked children in the sharing test call this to become another Steam user before they
    // write.
    void SignIn(uint64_t id, const char* persona)
    {
        steam_host::SetUserSteamId(id);
        steam_host::SetPersonaName(persona);
        profiles.BuildFileNames();
        profiles.SetCurrentProfile(0);
    }

    // Runs the Steam callbacks until the listener has an event (at most a few rounds; an upload's
    // result comes once its board file is written, which a round without an event waits for).
    std::pair<int32_t, int32_t> AwaitEvent()
    {
        // At most 8 rounds. A round with no event waits for pending board writes, so that the next
        // round can deliver an upload's result. If nothing arrives, the {-1, -1} returned below
        // never equals a real event.
        for (int i = 0; i < 8 && listener.events.empty(); ++i) {
            SteamAPI_RunCallbacks();
            if (listener.events.empty())
                steam_host::WaitForLeaderboardWrites();
        }
        if (listener.events.empty())
            return {-1, -1};
        // The event is popped from the front, so the next call sees the following event.
        const auto event = listener.events.front();
        listener.events.erase(listener.events.begin());
        return event;
    }

    // Writes the request to the end: {event, code}.
    std::pair<int32_t, int32_t> Write(const LeaderboardWriteRequest& request)
    {
        const int32_t started = service.StartWrite(request);
        // A write that does not start yields {-1, code}; for example an empty request gives {-1,
        // kInvalid}. EndWrite runs in both cases.
        const auto event = started == cLeaderboard::kStarted ? AwaitEvent() : std::pair{-1, started};
        service.EndWrite();
        return event;
    }

    // Reads to the end; the rows' {name, rank, column values as int64}.
    std::vector<std::tuple<std::string, int32_t, std::vector<int64_t>>> Read(int32_t key, int32_t kind, int32_t start, int32_t count)
    {
        // The query is reset first, because StartRead answers kBusy while a query is set.
        service.ResetQuery();
        std::vector<std::tuple<std::string, int32_t, std::vector<int64_t>>> rows;
        // The rows stay empty unless the read starts and its first event is ReadFinished with code
        // 0.
        if (service.StartRead(key, kind, start, count, {{0, LeaderboardValue::kInt64}, {1, LeaderboardValue::kInt64}}) !=
                cLeaderboard::kStarted ||
            AwaitEvent() != std::pair{int32_t(cLeaderboard::kEventReadFinished), 0})
            return rows;
        for (const LeaderboardRow& row : service.Query().rows) {
            std::vector<int64_t> values;
            for (const LeaderboardColumnValue& value : row.values)
                values.push_back(value.value.type == LeaderboardValue::kNone ? -999 : value.value.AsInt64());
            rows.emplace_back(row.userName.CStr(), row.rank, values);
        }
        return rows;
    }

    // The folder is declared first, so it outlives the Steam and profile members that store files
    // under it.
    cProfileTestFolder folder;
    cWin32Stub stub;
    cProfileSystem_Win32 profiles;
    cLeaderboard_Win32 service;
    cLeaderboardTestListener listener;
};

using Rows = std::vector<std::tuple<std::string, int32_t, std::vector<int64_t>>>;

// Registering an existing key again, a board with no columns, and a board with a column of type 4
// are all refused, and the count stays 2.
TEST_F(LeaderboardTest, RegistrationRefusals)
{
    EXPECT_EQ(service.RegisterLeaderboard({kScoreBoard, cString("again"), 0, IntColumns(1), 0}), cLeaderboard::kKeyRegistered);
    EXPECT_EQ(service.RegisterLeaderboard({7, cString("none"), 0, {}, 0}), cLeaderboard::kInvalid);
    EXPECT_EQ(service.RegisterLeaderboard({8, cString("type4"), 0, {{0, 4}}, 0}), cLeaderboard::kInvalid);
    EXPECT_EQ(service.LeaderboardCount(), 2);
}

// For around-the-user reads, before = (count - 1) / 2. A count of 10 gives before 4 and the range
// -4..5; a count of 1 gives 0..0.
TEST_F(LeaderboardTest, DownloadRanges)
{
    const struct {
        int32_t kind, start, count, first, last;
        const char* why;
    } cases[] = {
        {LeaderboardQuery::kGlobal, 0, 10, 1, 10, "ranks start + 1 to start + count"},
        {LeaderboardQuery::kGlobal, 20, 5, 21, 25, "a later page"},
        {LeaderboardQuery::kAroundUser, 0, 10, -4, 5, "around the user, count 10"},
        {LeaderboardQuery::kAroundUser, 0, 1, 0, 0, "around the user, count 1"},
        {LeaderboardQuery::kFriends, 3, 10, 0, 0, "friends take no range"},
    };
    for (const auto& c : cases) {
        const auto range = cLeaderboard_Win32::DownloadRange(c.kind, c.start, c.count);
        EXPECT_EQ(range.first, c.first) << c.why;
        EXPECT_EQ(range.last, c.last) << c.why;
    }
}

TEST_F(LeaderboardTest, ReadRequestsThatStartNothing)
{
    // Counts of 0 and 101 are both refused, and the read state never leaves idle.
    for (int32_t count : {0, 101}) {
        service.ResetQuery();
        EXPECT_EQ(service.StartRead(kScoreBoard, 0, 0, count, IntColumns(1)), cLeaderboard::kInvalid) << count;
        EXPECT_EQ(service.ReadState(), cLeaderboard_Win32::kReadIdle);
    }
    service.ResetQuery();
    EXPECT_EQ(service.StartRead(kScoreBoard, LeaderboardQuery::kNone, 0, 1, IntColumns(1)), cLeaderboard::kInvalid);
    EXPECT_EQ(service.StartRead(kScoreBoard, 0, 0, 1, {}), cLeaderboard::kInvalid);
    EXPECT_EQ(service.StartRead(42, 0, 0, 1, IntColumns(1)), cLeaderboard::kNoLeaderboard);
    EXPECT_EQ(service.StartRead(kScoreBoard, 0, 0, 1, IntColumns(1)), cLeaderboard::kStarted);
    // Callbacks are never run here, so the started find is still pending and ReadCheck also
    // reports busy.
    EXPECT_EQ(service.StartRead(kScoreBoard, 0, 0, 1, IntColumns(1)), cLeaderboard::kBusy) << "a query is set";
    EXPECT_EQ(service.ReadCheck(), cLeaderboard::kBusy);
}

// A single chain uploads four entries and sends one WriteFinished event. Keep-best holds 500
// against 300 on the score board, and takes 59000 over 61000 on the time board.
TEST_F(LeaderboardTest, WriteChainKeepsTheBestAcrossGroupsAndReadsItBack)
{
    const LeaderboardWriteRequest request{{0, {Entry(kScoreBoard, 500, 7), Entry(kTimeBoard, 61000, 3)}},
                                          {1, {Entry(kScoreBoard, 300, 9), Entry(kTimeBoard, 59000, 4)}}};
    EXPECT_EQ(Write(request), (std::pair<int32_t, int32_t>{cLeaderboard::kEventWriteFinished, 0}));
    EXPECT_EQ(service.SteamBusy(), cLeaderboard_Win32::kSteamIdle);
    EXPECT_EQ(Read(kScoreBoard, LeaderboardQuery::kGlobal, 0, 10), (Rows{{"Ada", 1, {500, 7}}}))
        << "the lower driver score of the second group does not replace the first";
    EXPECT_EQ(Read(kTimeBoard, LeaderboardQuery::kGlobal, 0, 10), (Rows{{"Ada", 1, {59000, 4}}}))
        << "the faster time of the second group does";
    // Ada is the board's only entry, so her row is row 0 and the total is 1.
    EXPECT_EQ(service.Query().ownRow, 0);
    EXPECT_EQ(service.Query().total, 1);
}

TEST_F(LeaderboardTest, FailuresEndTheWriteWithTheirCode)
{
    // Makes one host leaderboard call fail. The write ends with event code 1 and LastResult
    // reports kFailed.
    steam_host::FailLeaderboardCalls(1);
    EXPECT_EQ(Write({{0, {Entry(kScoreBoard, 1, 1)}}}), (std::pair<int32_t, int32_t>{cLeaderboard::kEventWriteFinished, 1}))
        << "a failed find";
    EXPECT_EQ(service.LastResult(), cLeaderboard::kFailed);
    EXPECT_EQ(Write({{0, {Entry(kScoreBoard, 1, 1)}}}), (std::pair<int32_t, int32_t>{cLeaderboard::kEventWriteFinished, 0}))
        << "Steam is idle again after a failure";
    // The first entry uploads, and the unknown key 99 then ends the chain with kNoLeaderboard.
    EXPECT_EQ(Write({{0, {Entry(kScoreBoard, 1, 1), Entry(99, 1, 1)}}}),
              (std::pair<int32_t, int32_t>{cLeaderboard::kEventWriteFinished, cLeaderboard::kNoLeaderboard}))
        << "an unknown board ends the chain";
    EXPECT_EQ(service.StartWrite({{0, {}}}), cLeaderboard::kInvalid);
    EXPECT_EQ(service.StartWrite({}), cLeaderboard::kInvalid);
    // With no current profile, a write cannot start at all.
    profiles.SetCurrentProfile(-1);
    EXPECT_EQ(service.StartWrite({{0, {Entry(kScoreBoard, 1, 1)}}}), cLeaderboard::kNotAvailable);
}

// A hand-written board holds users 5, 6, 7, 8 and the signed-in user 1001. The row for user 5
// carries details the reader refuses, and the row for user 6 has 70 words, more than the cap.
TEST_F(LeaderboardTest, DownloadedRowsAreCappedAndForeignDetailsGiveNone)
{
    std::filesystem::create_directories(folder.Path() / "steam" / "leaderboards");
    std::ofstream board(folder.Path() / "steam" / "leaderboards" / "lb_driverscore");
    board << "zarnith-board 2\n"
          << "5 900 2 " << int32_t(0xFAFEEFAF) << " 16777217\n"        // another program's details
          << "6 800 70";                                                 // more words than the cap
    for (int i = 0; i < 70; ++i)
        board << ' ' << (i == 0 ? int32_t(0xFAFEEFAF) : 0);
    board << "\n7 700 0\n8 600 0\n1001 100 0\n";
    board.close();
    steam_host::SetFriends({5, 6, 7, 8});
    // Only the requested count of 3 rows is kept. Column 0 falls back to the score and column 1
    // comes back as none.
    const Rows friends = Read(kScoreBoard, LeaderboardQuery::kFriends, 0, 3);
    EXPECT_EQ(friends, (Rows{{"", 1, {900, -999}}, {"", 2, {800, -999}}, {"", 3, {700, -999}}}))
        << "three rows of five friends; details that do not read give none";
    EXPECT_EQ(service.Query().count, 3);
    // The signed-in user is not among the three kept rows, so ownRow stays -1, and count shrinks
    // to the number of rows kept.
    EXPECT_EQ(service.Query().ownRow, -1);
}

// Two processes with two users upload to one board; a third reads both in rank order, and among
// its friends only the one it knows.
TEST_F(LeaderboardTest, ProcessesShareBoardsThroughTheStandIn)
{
    // In the child, _exit leaves without running the parent's test teardown and destructors. The
    // exit status reports whether the write ended with {WriteFinished, 0}.
    const auto upload = [this](uint64_t id, const char* persona, int64_t score) {
        const pid_t child = fork();
        if (child == 0) {
            SignIn(id, persona);
            const bool written = Write({{0, {Entry(kScoreBoard, score, id)}}}) ==
                                 std::pair<int32_t, int32_t>{cLeaderboard::kEventWriteFinished, 0};
            _exit(written ? 0 : 1);
        }
        return child;
    };
    const pid_t first = upload(2001, "Bea", 40);
    const pid_t second = upload(2002, "Cyd", 70);
    // Both children must exit normally with status 0 before the parent reads.
    for (pid_t child : {first, second}) {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The parent becomes a third user whose only friend is 2001. Column 1 carries each uploader's
    // id as the extra value.
    SignIn(2003, "Dee");
    steam_host::SetFriends({2001});
    EXPECT_EQ(Read(kScoreBoard, LeaderboardQuery::kGlobal, 0, 10), (Rows{{"Cyd", 1, {70, 2002}}, {"Bea", 2, {40, 2001}}}));
    // The friends read keeps only Bea, and she keeps her global rank of 2.
    EXPECT_EQ(Read(kScoreBoard, LeaderboardQuery::kFriends, 0, 10), (Rows{{"Bea", 2, {40, 2001}}}));
}

}  // namespace
