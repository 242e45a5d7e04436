/*
 * Drives GameLeaderboards against a scripted leaderboard service, a scripted match-making slave, a
 * test profile system, the shared error popup manager and a Lua script state. The cases cover
 * board naming and registration, direct and pending writes, the save's queue of unsent writes,
 * match-making session steps and their failure exits, and the online check around script calls.
 * Each fixture member is built fresh per test. Shared singletons, the popup manager and the class
 * registry, are reset in SetUp/TearDown or finalized once per suite. Tests drive asynchronous
 * paths by calling the service's or match API's message entry points by hand, in the order the
 * real answers would arrive.
 */
#include "game/app/game_leaderboards.h"

#include "engine/core/lua/lua_api.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/online/match_api.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/callback_wrappers.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/user_save_data.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A leaderboard service whose answers the test sets.
class cScriptedLeaderboard : public cLeaderboard {
    BRISOLT_CLASS(cScriptedLeaderboard, cLeaderboard);

public:
    bool IsOnline() const override { return online; }
    int32_t GoOnline() override { return goOnlineAnswer; }
    bool NeedsSessionForWrite() const override { return needsSession; }
    // Records how many user entries the pending request holds at the moment the write starts,
    // before giving the scripted answer, so tests can check what was sent even when the write only
    // starts.
    int32_t PlatformStartWrite() override
    {
        writtenEntries = static_cast<int32_t>(PendingRequest().size());
        return writeAnswer;
    }

    // Defaults: an offline service, going online and writing both answer kDone at once, and writes
    // do not need a match-making session.
    bool online = false;
    int32_t goOnlineAnswer = kDone;
    bool needsSession = false;
    int32_t writeAnswer = kDone;
    int32_t writtenEntries = 0;
};

// A profile system of test profiles.
class cLeaderboardTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cLeaderboardTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

// A match-making slave that answers every step with `answer` and logs the steps.
class ScriptedMatch : public iMatchAPISlave {
public:
    // The log is held by reference, so steps stay visible in the fixture's matchLog after the
    // match API takes over the slave.
    ScriptedMatch(std::vector<std::string>& log, int32_t answer, bool session) : m_log(log), m_answer(answer), m_session(session) {}
    int32_t Initialize(const int32_t*) override { return Step("open"); }
    int32_t Terminate() override { return Step("close"); }
    // Reports a joinable session only when built with session set; otherwise the write needs the
    // full session steps.
    int32_t GetSessionJoinable(uint8_t*) override { return Store(m_session ? kOnlineOK : kOnlineNoSession); }
    int32_t GetLocalPlayerId(int32_t*) override { return kOnlineNotImplemented; }
    int32_t CreateSession(const MatchSessionParameters& p) override
    {
        // The three parameters are joined without separators, so the tests' expected "create ..."
        // strings hold their digits in a row.
        return Step("create " + std::to_string(p.flags) + std::to_string(p.publicSlots) + std::to_string(p.privateSlots));
    }
    int32_t JoinSession(const MatchSearchResult&) override { return kOnlineNotImplemented; }
    int32_t JoinInvitedSession() override { return kOnlineNotImplemented; }
    int32_t ShowInviteDialog() override { return kOnlineNotImplemented; }
    int32_t StartGame() override { return Step("start"); }
    int32_t EndGame() override { return Step("end"); }
    int32_t LeaveSession() override { return Step("leave"); }
    int32_t ShowPlayerProfile(int32_t) override { return kOnlineNotImplemented; }
    int32_t FindSessions(const MatchSearchParameters&) override { return kOnlineNotImplemented; }
    int32_t RefreshSearch() override { return kOnlineNotImplemented; }
    int32_t ClearSearchResults() override { return kOnlineNotImplemented; }
    int32_t Update() override { return kOnlineOK; }
    uint64_t SessionId() const override { return 0; }

private:
    // Every step logs its name, stores a value through the base, and gives the same scripted
    // answer, so with kOnlineInProgress each step waits for a message the test posts.
    int32_t Step(const std::string& name)
    {
        m_log.push_back(name);
        Store(42);
        return m_answer;
    }

    std::vector<std::string>& m_log;
    int32_t m_answer;
    bool m_session;
};

// A group of one entry for the board with the key.
LeaderboardUserEntry Entry(int32_t key)
{
    // The user entry holds one board entry for the key, with column 0 set to the int value 1234.
    return {0, {{key, {{0, LeaderboardValue::Int32(1234)}}}}};
}

class GameLeaderboardsTest : public ::testing::Test {
protected:
    // Runs once per suite; the test classes registered at the end of this file must be in the
    // hierarchy before any fixture object is built.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // Every fixture object is a direct member of the fixture, so each is marked member-owned
        // before any test uses it.
        for (cObject* object : std::initializer_list<cObject*>{&messages, &service, &match, &profiles, &wrapper, &boards})
            object->MarkMemberOwned();
        // The wrapper receives the service's callbacks, the route that NotifyCallbacks takes in
        // the online-check test.
        service.AddCallback(&wrapper);
        // The popup manager is a singleton shared by every test, so a popup left by an earlier
        // test is hidden before and after each one.
        ErrorPopupManager::GetInstance().HideError();
    }
    void TearDown() override { ErrorPopupManager::GetInstance().HideError(); }

    // A profile, current, online or not.
    void AddCurrentProfile(bool online)
    {
        // The profile system holds no profile in a fresh fixture, so the first one added is the
        // profile at index 0 that SetCurrentProfile selects.
        auto* profile = static_cast<cPlayerProfile*>(cClassRecord::CreateInstance(cPlayerProfile::Class(), 0));
        profile->stateFlags = cPlayerProfile::kSignedIn | (online ? cPlayerProfile::kOnline : 0);
        profiles.AddProfile(profile);
        profiles.SetCurrentProfile(0);
    }
    void UseMatchMaking(int32_t answer, bool session = false)
    {
        // A service that needs a session sends writes through the match API; each call adopts a
        // fresh slave, which is why the failure cases can call it per case.
        service.needsSession = true;
        match.AdoptSlave(new ScriptedMatch(matchLog, answer, session));
    }
    // Posts a match message carrying only whether its step succeeded.
    void PostMatch(int32_t code, bool success) { match.Post(code, {cMatchAPI::Truth(success)}); }
    static int32_t Shown() { return ErrorPopupManager::GetInstance().ShownError(); }

    cMessageServer messages;
    cScriptedLeaderboard service;
    cMatchAPI match;
    cLeaderboardTestProfiles profiles;
    cLeaderboardCallbackWrapper wrapper;
    GameLeaderboards boards;
    std::vector<std::string> matchLog;
};

TEST_F(GameLeaderboardsTest, BoardNamesFollowTrackModeAndClass)
{
    const struct {
        int32_t key;
        const char* name;
    } cases[] = {
        {1, "lb_tt_tr01_md1_cl1"},      // the first board
        {4, "lb_tt_tr01_md1_cl4"},      // the class varies fastest
        {5, "lb_tt_tr01_md2_cl1"},      // then the mode
        {24, "lb_tt_tr01_md6_cl4"},     // the last of a track
        {25, "lb_tt_tr02_md1_cl1"},     // then the track
        {216, "lb_tt_tr09_md6_cl4"},    // the last of nine tracks
    };
    // The key is one above the board index. Class varies fastest, then mode, then track: key 5 is
    // index 4, class 4%4+1 = 1, mode 4/4%6+1 = 2, track 4/24+1 = 1. Key 216 is index 215, class 4,
    // mode 215/4%6+1 = 6, track 215/24+1 = 9.
    for (const auto& c : cases)
        EXPECT_STREQ(GameLeaderboards::TimeTrialBoardName(c.key - 1).CStr(), c.name) << c.key;
}

TEST_F(GameLeaderboardsTest, RegistersTheDriverScoreAndTwentyFourBoardsPerTrack)
{
    // One driver-score board plus 24 time-trial boards for each of nine tracks: 1 + 9*24 = 217,
    // keys 0 to 216.
    EXPECT_EQ(boards.RegisterLeaderboards(9), 217);
    const LeaderboardDefinition* driverScore = service.FindLeaderboard(0);
    ASSERT_NE(driverScore, nullptr);
    EXPECT_STREQ(driverScore->name.CStr(), "lb_driverscore");
    // The driver-score board has twelve columns numbered 0 to 11 and flag 0; the time-trial boards
    // have two columns and flag 1.
    EXPECT_EQ(driverScore->columns.size(), 12u);
    EXPECT_EQ(driverScore->columns[11].column, 11);
    EXPECT_EQ(driverScore->flag, 0);
    const LeaderboardDefinition* last = service.FindLeaderboard(216);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->name.CStr(), "lb_tt_tr09_md6_cl4");
    EXPECT_EQ(last->value, 216);
    EXPECT_EQ(last->columns.size(), 2u);
    EXPECT_EQ(last->flag, 1);
    EXPECT_EQ(service.FindLeaderboard(217), nullptr);
    // Registering again: every key is taken, nothing more is kept.
    EXPECT_EQ(boards.RegisterLeaderboards(9), 0);
    EXPECT_EQ(service.LeaderboardCount(), 217);
}

TEST_F(GameLeaderboardsTest, ServiceRefusesTakenKeysEmptyBoardsAndColumnTypesFourAndFive)
{
    const struct {
        LeaderboardDefinition board;
        int32_t result;
    } cases[] = {
        {{7, cString("a"), 0, {{0, 0}, {1, 6}}, 0}, cLeaderboard::kDone},
        {{7, cString("again"), 0, {{0, 0}}, 0}, cLeaderboard::kKeyRegistered},
        {{8, cString("none"), 0, {}, 0}, cLeaderboard::kInvalid},
        {{9, cString("four"), 0, {{0, 0}, {1, 4}}, 0}, cLeaderboard::kInvalid},
        {{10, cString("five"), 0, {{0, 5}}, 0}, cLeaderboard::kInvalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(service.RegisterLeaderboard(c.board), c.result) << c.board.name.CStr();
    // Only the first case is kept. A board whose columns include type 6 is accepted, while one
    // naming type 4 or 5 in any column is refused.
    EXPECT_EQ(service.LeaderboardCount(), 1);
}

TEST_F(GameLeaderboardsTest, ImmediateWriteAnswerFinishesAtOnce)
{
    const struct {
        int32_t answer;
        bool failed;
    } cases[] = {{cLeaderboard::kDone, false}, {cLeaderboard::kFailed, true}, {cLeaderboard::kRefused, true}};
    // Any answer other than kStarted ends the write inside StartLeaderboardWrite. Both sides stop
    // writing at once, and only kDone leaves WriteFailed false; the service still sees the two
    // entries either way.
    for (const auto& c : cases) {
        boards.WriteFailed = false;
        service.writeAnswer = c.answer;
        boards.StartLeaderboardWrite({Entry(1), Entry(2)});
        EXPECT_EQ(service.writtenEntries, 2);
        EXPECT_FALSE(boards.IsWriting());
        EXPECT_FALSE(service.IsWriting());
        EXPECT_EQ(boards.WriteFailed, c.failed) << c.answer;
    }
    // An empty list is refused by the service (9), which counts as a failure.
    boards.WriteFailed = false;
    boards.StartLeaderboardWrite({});
    EXPECT_TRUE(boards.WriteFailed);
}

TEST_F(GameLeaderboardsTest, PendingWriteWaitsForTheServiceMessage)
{
    // kStarted leaves both the game side and the service writing until the service's
    // write-finished message arrives.
    service.writeAnswer = cLeaderboard::kStarted;
    boards.StartLeaderboardWrite({Entry(1)});
    EXPECT_TRUE(boards.IsWriting());
    EXPECT_TRUE(service.IsWriting());
    service.OnWriteFinished(cLeaderboard::kDone);
    EXPECT_FALSE(boards.IsWriting());
    EXPECT_FALSE(service.IsWriting());
    EXPECT_FALSE(boards.WriteFailed);
    // A second message finds nobody waiting.
    service.OnWriteFinished(cLeaderboard::kFailed);
    EXPECT_FALSE(boards.WriteFailed);

    // A second pending write behaves the same way, and a failed finish both ends it and sets
    // WriteFailed.
    boards.StartLeaderboardWrite({Entry(1)});
    service.OnWriteFinished(cLeaderboard::kFailed);
    EXPECT_FALSE(boards.IsWriting());
    EXPECT_TRUE(boards.WriteFailed);
}

TEST_F(GameLeaderboardsTest, WritesTheSaveKeptUnsentAreResumedAndLeaveItOnceWritten)
{
    AddCurrentProfile(true);
    const ZNTUserSaveData* save = profiles.CurrentProfile()->GetOrCreate<ZNTUserSaveData>();
    // A fresh save keeps no unsent writes, so resuming starts nothing.
    boards.ResumeUnsentWrites();
    EXPECT_FALSE(boards.IsWriting()) << "the save keeps none";

    KeepUnsentLeaderboardWrites({Entry(1), Entry(2)});     // a race of an earlier run
    service.writeAnswer = cLeaderboard::kStarted;
    // Resuming sends every entry the save keeps as one request, two here.
    boards.ResumeUnsentWrites();
    EXPECT_TRUE(boards.IsWriting());
    EXPECT_EQ(service.writtenEntries, 2);
    service.writtenEntries = 0;
    // A resume during a running write must not start a second one, so the service sees no new
    // request.
    boards.ResumeUnsentWrites();
    EXPECT_EQ(service.writtenEntries, 0) << "nothing starts while a write runs";
    KeepUnsentLeaderboardWrites({Entry(3)});               // a race that ends meanwhile
    // Finishing the resumed write removes only the entries it sent. The group kept while it ran,
    // key 3, stays queued.
    service.OnWriteFinished(cLeaderboard::kDone);
    EXPECT_FALSE(boards.WriteFailed);
    ASSERT_EQ(UnsentLeaderboardWrites()->size(), 1u) << "a written race leaves the save";
    EXPECT_EQ((*UnsentLeaderboardWrites())[0].entries[0].key, 3);

    service.writeAnswer = cLeaderboard::kDone;
    // A direct write that succeeds removes the matching entries from the save as well, leaving it
    // empty.
    boards.StartLeaderboardWrite({Entry(3)});
    EXPECT_EQ(save->unsentLeaderboardWrites.Count(), 0);
}

// Only a write that succeeded leaves the save: a failed one, however it fails, waits there for
// the next start, in front of the races that end after it, whose writes leave the save as they
// succeed.
TEST_F(GameLeaderboardsTest, AFailedWriteStaysInTheSaveForTheNextStart)
{
    AddCurrentProfile(true);
    profiles.CurrentProfile()->GetOrCreate<ZNTUserSaveData>();
    const struct {
        const char* why;
        int32_t answer;             // the service's answer to StartWrite
        int32_t finished;           // the write-finished message's result, when it started
    } cases[] = {
        {"refused at once", cLeaderboard::kFailed, 0},
        {"failed later", cLeaderboard::kStarted, cLeaderboard::kFailed},
    };
    for (const auto& c : cases) {
        // The failed race's two entries, keys 1 and 25, stay as the first two entries of the save
        // in both failure modes.
        const LeaderboardWriteRequest failedRace = {Entry(1), Entry(25)};
        KeepUnsentLeaderboardWrites(failedRace);
        boards.WriteFailed = false;
        service.writeAnswer = c.answer;
        boards.StartLeaderboardWrite(failedRace);
        if (c.answer == cLeaderboard::kStarted)
            service.OnWriteFinished(c.finished);
        EXPECT_TRUE(boards.WriteFailed) << c.why;
        ASSERT_EQ(UnsentLeaderboardWrites()->size(), 2u) << c.why;

        const LeaderboardWriteRequest laterRace = {Entry(2)};
        KeepUnsentLeaderboardWrites(laterRace);
        service.writeAnswer = cLeaderboard::kDone;
        boards.StartLeaderboardWrite(laterRace);
        // After the later race is written, the failed race's two entries are what remain, in their
        // order, so key 25 is still at index 1.
        std::optional<LeaderboardWriteRequest> unsent = UnsentLeaderboardWrites();
        ASSERT_EQ(unsent->size(), 2u) << c.why << ": only the later race left the save";
        EXPECT_EQ((*unsent)[1].entries[0].key, 25) << c.why;

        // The next start: the failed race is written and leaves the save.
        boards.ResumeUnsentWrites();
        // The resumed write carries both entries of the failed race, and its success empties the
        // save, so the next case starts from an empty save.
        EXPECT_EQ(service.writtenEntries, 2) << c.why;
        EXPECT_EQ(UnsentLeaderboardWrites()->size(), 0u) << c.why;
    }
}

// The player is told once of each failed write: a retry at the next start that fails again is
// quiet, a race whose own write fails is told, and once the writes are posted a new failure is
// told again.
TEST_F(GameLeaderboardsTest, EachFailedWriteIsToldOnce)
{
    AddCurrentProfile(true);
    profiles.CurrentProfile()->GetOrCreate<ZNTUserSaveData>();
    // A race first keeps its entries in the save and then writes them, as the races in the other
    // tests do.
    const auto race = [this](int32_t key) {
        KeepUnsentLeaderboardWrites({Entry(key)});
        boards.StartLeaderboardWrite({Entry(key)});
    };
    const struct {
        const char* step;
        std::function<void()> write;
        int32_t answer;
        bool told;
        std::size_t kept;           // groups the save keeps afterwards
    } steps[] = {
        {"a race's write fails", [&] { race(1); }, cLeaderboard::kFailed, true, 1},
        {"its retry at the next start fails again", [&] { boards.ResumeUnsentWrites(); }, cLeaderboard::kFailed, false, 1},
        {"a later race's write fails", [&] { race(2); }, cLeaderboard::kFailed, true, 2},
        {"both retried, failing again", [&] { boards.ResumeUnsentWrites(); }, cLeaderboard::kFailed, false, 2},
        {"both retried, posted", [&] { boards.ResumeUnsentWrites(); }, cLeaderboard::kDone, false, 0},
        {"a race's write fails after them", [&] { race(1); }, cLeaderboard::kFailed, true, 1},
    };
    // WriteFailed is cleared before each step, so each expectation reflects only that step's
    // write.
    for (const auto& s : steps) {
        boards.WriteFailed = false;
        service.writeAnswer = s.answer;
        s.write();
        EXPECT_EQ(boards.WriteFailed, s.told) << s.step;
        EXPECT_EQ(UnsentLeaderboardWrites()->size(), s.kept) << s.step;
    }
}

TEST_F(GameLeaderboardsTest, MatchMakingWriteRunsEverySessionStep)
{
    AddCurrentProfile(true);
    // Every session step answers in progress, so the test posts each completion message in order
    // and the write itself starts only between game started and game ended.
    UseMatchMaking(kOnlineInProgress);
    service.writeAnswer = cLeaderboard::kStarted;
    boards.StartLeaderboardWrite({Entry(1)});
    PostMatch(cMatchAPI::kMsgInitialized, true);
    PostMatch(cMatchAPI::kMsgSessionCreated, true);
    PostMatch(cMatchAPI::kMsgGameStarted, true);
    EXPECT_TRUE(service.IsWriting());
    service.OnWriteFinished(cLeaderboard::kDone);
    EXPECT_FALSE(service.IsWriting());
    PostMatch(cMatchAPI::kMsgGameEnded, true);
    PostMatch(cMatchAPI::kMsgSessionLeft, true);
    // The game side stops writing once the session is left, before the termination message
    // arrives.
    EXPECT_TRUE(boards.IsWriting() == false);
    PostMatch(cMatchAPI::kMsgTerminated, true);
    // The slave saw each session step once, in order, with the close step issued after leaving.
    EXPECT_EQ(matchLog, (std::vector<std::string>{"open", "create 301", "start", "end", "leave", "close"}));
    EXPECT_FALSE(boards.WriteFailed);
}

TEST_F(GameLeaderboardsTest, MatchMakingFailuresTakeTheirExits)
{
    const struct {
        const char* why;
        int32_t failingCode;            // the message that reports failure
        std::vector<std::string> steps;
    } cases[] = {
        {"open fails: finished", cMatchAPI::kMsgInitialized, {"open"}},
        {"create fails: closed", cMatchAPI::kMsgSessionCreated, {"open", "create 301", "close"}},
        {"start fails: left and closed", cMatchAPI::kMsgGameStarted, {"open", "create 301", "start", "leave", "close"}},
    };
    for (const auto& c : cases) {
        matchLog.clear();
        boards.WriteFailed = false;
        UseMatchMaking(kOnlineInProgress);
        boards.StartLeaderboardWrite({Entry(1)});
        // Every message is posted in each case, but the log shows that none after the failing one
        // starts a step. Each exit undoes only the steps that succeeded: a failed open needs
        // nothing, a failed create only closes, and a failed start leaves and closes.
        for (int32_t code : {cMatchAPI::kMsgInitialized, cMatchAPI::kMsgSessionCreated, cMatchAPI::kMsgGameStarted, cMatchAPI::kMsgGameEnded,
                             cMatchAPI::kMsgSessionLeft, cMatchAPI::kMsgTerminated})
            PostMatch(code, code != c.failingCode);
        EXPECT_EQ(matchLog, c.steps) << c.why;
        EXPECT_TRUE(boards.WriteFailed) << c.why;
        EXPECT_FALSE(boards.IsWriting()) << c.why;
    }
}

TEST_F(GameLeaderboardsTest, MatchMakingWithoutImplementationOrWithASession)
{
    // No slave is adopted here, so the session steps cannot run and the write fails at once
    // without staying in progress.
    service.needsSession = true;
    boards.StartLeaderboardWrite({Entry(1)});     // every step answers 3
    EXPECT_TRUE(boards.WriteFailed);
    EXPECT_FALSE(boards.IsWriting());

    boards.WriteFailed = false;
    UseMatchMaking(kOnlineInProgress, true);     // a session exists: written directly
    boards.StartLeaderboardWrite({Entry(1)});
    // With a joinable session the write goes straight to the service, so no session step is logged
    // and the one entry is sent.
    EXPECT_TRUE(matchLog.empty());
    EXPECT_EQ(service.writtenEntries, 1);
    EXPECT_FALSE(boards.WriteFailed);
}

TEST_F(GameLeaderboardsTest, OnlineCheckBranches)
{
    const struct {
        const char* why;
        bool profileOnline;
        bool serviceOnline;
        int32_t goOnline;
        int32_t shown;
    } cases[] = {
        {"nothing online: not-online warning", false, false, cLeaderboard::kDone, 10},
        {"online profile, offline service: no warning", true, false, cLeaderboard::kDone, ErrorPopupManager::kNoError},
        {"online service, no profile: no warning", false, true, cLeaderboard::kDone, ErrorPopupManager::kNoError},
        {"going online refused quietly", true, true, cLeaderboard::kRefused, ErrorPopupManager::kNoError},
        {"going online fails", true, true, cLeaderboard::kFailed, 16},
    };
    // One profile is added on the first case that wants an online profile and reused after.
    // SetCurrentProfile(-1) stands for having no current profile.
    for (const auto& c : cases) {
        ErrorPopupManager::GetInstance().HideError();
        if (c.profileOnline && profiles.ProfileCount() == 0)
            AddCurrentProfile(true);
        if (!c.profileOnline)
            profiles.SetCurrentProfile(-1);
        else
            profiles.SetCurrentProfile(0);
        service.online = c.serviceOnline;
        service.goOnlineAnswer = c.goOnline;
        // The script name names no state created in this test, so only the popup each case expects
        // is checked.
        boards.CallFunctionAndOnlineCheck(StringHash("Frontend"), "go", "x");
        EXPECT_EQ(Shown(), c.shown) << c.why;
    }
}

TEST_F(GameLeaderboardsTest, OnlineCheckRunsTheScriptCallNowOrAfterTheServiceAnswers)
{
    ScriptSystem* scripts = ScriptSystem::Create(StringHash("ScriptSystem"));
    ASSERT_NE(scripts, nullptr);
    lua_State* L = scripts->CreateState(StringHash("LeaderboardTest"));
    ASSERT_NE(L, nullptr);
    // The Lua function go appends its argument to the global calls, so the string records which
    // script calls ran and in what order.
    ASSERT_EQ(luaL_dostring(L, "calls = '' function go(x) calls = calls .. x end"), 0);
    const auto calls = [L] {
        lua_getglobal(L, "calls");
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    };
    AddCurrentProfile(true);
    // With an online profile and kDone from the service, the script call runs before
    // CallFunctionAndOnlineCheck returns.
    boards.CallFunctionAndOnlineCheck(StringHash("LeaderboardTest"), "go", "a");
    EXPECT_EQ(calls(), "a");

    // kStarted defers the call: "b" runs only when the service's online-finished event reports
    // success through the wrapper.
    service.goOnlineAnswer = cLeaderboard::kStarted;
    boards.CallFunctionAndOnlineCheck(StringHash("LeaderboardTest"), "go", "b");
    EXPECT_EQ(calls(), "a");
    OnlineEventArgument success{OnlineEventArgument::kTruthGiven, true, 0};
    service.NotifyCallbacks(cLeaderboard::kEventOnlineFinished, &success);
    EXPECT_EQ(calls(), "ab");

    const struct {
        int32_t error;
        int32_t shown;
    } failures[] = {{cLeaderboard::kRefused, ErrorPopupManager::kNoError}, {7, 16}};
    // A failed online-finished event never runs the deferred call. A kRefused error shows no
    // popup, while error 7 shows the code the case lists.
    for (const auto& f : failures) {
        ErrorPopupManager::GetInstance().HideError();
        boards.CallFunctionAndOnlineCheck(StringHash("LeaderboardTest"), "go", "c");
        OnlineEventArgument failure{OnlineEventArgument::kTruthGiven | OnlineEventArgument::kIntegerGiven, false, f.error};
        service.NotifyCallbacks(cLeaderboard::kEventOnlineFinished, &failure);
        EXPECT_EQ(Shown(), f.shown) << f.error;
    }
    // Neither failed check ran "c", so only the two successful calls are recorded.
    EXPECT_EQ(calls(), "ab");
    // The state is closed by name so later tests do not see it.
    scripts->CloseState(StringHash("LeaderboardTest"));
}

TEST_F(GameLeaderboardsTest, GoingOfflineOnALeaderboardPageWarns)
{
    AddCurrentProfile(false);
    uint32_t page = StringHash("DRIVERSCORE_PAGE");
    // The page source captures page by reference, so each reassignment below changes the page the
    // game side sees.
    boards.SetTopPageSource([&page] { return page; });
    boards.OnProfileWentOffline(1);     // not the current profile
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
    boards.OnProfileWentOffline(0);
    // Going offline while the driver-score page is on top shows the warning with the code this
    // case expects.
    EXPECT_EQ(Shown(), 2);

    ErrorPopupManager::GetInstance().HideError();
    page = StringHash("OPTIONS_PAGE");
    boards.OnProfileWentOffline(0);
    // Going offline on a page outside the leaderboards shows no warning.
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);

    page = StringHash("PAUSE_LEADERBOARD");
    profiles.CurrentProfile()->stateFlags |= cPlayerProfile::kOnline;     // back online already
    boards.OnProfileWentOffline(0);
    // No warning is shown when the current profile is already online again, even on a leaderboard
    // page.
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
}

}  // namespace

// Both test classes join the class registry without a factory, before SetUpTestSuite finalizes the
// hierarchy.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cScriptedLeaderboard);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cLeaderboardTestProfiles);
