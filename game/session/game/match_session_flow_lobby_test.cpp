// The match-making flow over the lobby slave itself on the Steam stand-in, whose states refuse a
// search while a search's results are held or while this machine is in a lobby.
#include "game/session/game/match_session_flow.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/object/local_settings.h"
#include "engine/net/game/net_game_api.h"
#include "engine/online/profile_system.h"
#include "engine/online/steam/match_api_slave_win32.h"
#include "engine/online/steam/match_test_support.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/game_session_change.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using match_test::cSteamFixture;
using match_test::CountSeen;
using match_test::kOther;
using match_test::kThird;

uint64_t gFlowSchedulerNow = 0;

class cFlowTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cFlowTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFlowTestProfiles);

// The lobby slave online for a signed-in profile, over the game's network API, with the game
// session systems and the flow.
class LobbyFlowTest : public cSteamFixture {
protected:
    void SetUp() override
    {
        cSteamFixture::SetUp();
        NetTuning() = cNetTuning{};
        NetTuning().DefaultPort = 27015;
        threads = new cThreadSystem();
        scheduler.SetClockSource([] { return gFlowSchedulerNow; });
        scheduler.Init();
        net = std::make_unique<cNetAPI_Game>();
        auto* profile = new cPlayerProfile;
        profile->stateFlags = cMatchAPISlave_Win32::kProfileOnline | cMatchAPISlave_Win32::kProfileSignedIn;
        ASSERT_TRUE(profiles.AddProfile(profile));
        match = std::make_unique<cMatchAPI>();
        ASSERT_EQ(match->Initialize(0), kOnlineInProgress);
        match->Update();
        SessionManager::Create(1);
        manager = GameSessionManager::Create(2);
        PlayerSettingsSystem::Create(3);
        PlaylistSystem::Create(4);
        GetGameSessionChangeMessageQueue().clear();
        flow = std::make_unique<cMatchSessionFlow>();
        match_test::gSeen.clear();
    }
    void TearDown() override
    {
        if (SessionManager::Instance()->CurrentSession)
            SessionManager::Instance()->ReleaseSession(SessionManager::Instance()->CurrentSession.get());
        flow.reset();
        GetGameSessionChangeMessageQueue().clear();
        delete PlaylistSystem::Instance();
        delete PlayerSettingsSystem::Instance();
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
        match.reset();
        net.reset();
        threads->Destroy();
        NetTuning() = cNetTuning{};
        cSteamFixture::TearDown();
    }

    cMatchAPISlave_Win32& Slave() { return *cMatchAPISlave_Win32::Instance(); }
    // Another user's lobby of two.
    void MakeLobby()
    {
        lobby = steam_host::CreateLobbyAs(kOther, 2, {{"name", "Ann's game"}, {"context_gametype", "0"}, {"context_gamemode", "0"}});
    }
    // One frame: the network's ticks, Steam's callbacks, match-making and the flow.
    void Frame()
    {
        gFlowSchedulerNow += 17;
        scheduler.RunDueTicks();
        SteamAPI_RunCallbacks();
        match->Update();
        flow->Update(*manager);
        Sleep(1);
    }
    template <typename Done>
    bool FramesUntil(Done done)
    {
        return SpinUntil([&] {
            Frame();
            return done();
        }, 20000);
    }
    // A search asked as the search page asks it, and its report.
    bool SearchFinds(size_t lobbies)
    {
        const int searches = CountSeen(cMatchAPI::kMsgSearchFinished);
        if (!FindOrJoinGameSession(*manager, -1))
            return false;
        return FramesUntil([&] { return CountSeen(cMatchAPI::kMsgSearchFinished) > searches; }) &&
               manager->searchResults.size() == lobbies;
    }

    // The lobby is made here and the game session hosted in it, as the playlist page hosts.
    bool HostsHere()
    {
        const int made = CountSeen(cMatchAPI::kMsgSessionCreated);
        return HostGameSession(*manager) && FramesUntil([&] { return CountSeen(cMatchAPI::kMsgSessionCreated) > made; }) &&
               Slave().State() == cMatchAPISlave_Win32::kHosting && SessionManager::Instance()->CurrentSession != nullptr;
    }
    // Closes the game session and leaves the lobby, back to idle.
    bool LeavesEverything()
    {
        SessionManager& sessions = *SessionManager::Instance();
        if (sessions.CurrentSession)
            sessions.ReleaseSession(sessions.CurrentSession.get());
        flow->LeaveLobby();
        GetGameSessionChangeMessageQueue().clear();
        return FramesUntil([&] { return Slave().State() == cMatchAPISlave_Win32::kIdle; });
    }
    bool LobbyFileExists(uint64_t id) const { return std::filesystem::exists(root / "lobbies" / std::to_string(id)); }
    // The run report of `steps`, with the report on.
    template <typename Steps>
    std::string Reported(Steps steps)
    {
        cLocalSettings settings;
        settings.MarkMemberOwned();
        settings.LogSystemEnabled = true;
        testing::internal::CaptureStderr();
        steps();
        return testing::internal::GetCapturedStderr();
    }
    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    cThreadSystem* threads = nullptr;
    cScheduler scheduler;
    cFlowTestProfiles profiles;
    std::unique_ptr<cNetAPI_Game> net;
    std::unique_ptr<cMatchAPI> match;
    GameSessionManager* manager = nullptr;
    std::unique_ptr<cMatchSessionFlow> flow;
    uint64_t lobby = 0;
};

// A search holds its results, and so does a join that fails; the next search clears them and runs.
TEST_F(LobbyFlowTest, EverySearchAskedForRunsHoweverTheLastOneEnded)
{
    ASSERT_TRUE(SearchFinds(0));
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
    MakeLobby();
    ASSERT_TRUE(SearchFinds(1)) << "after a search that found nothing";
    ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
    EXPECT_TRUE(SearchFinds(1)) << "after a search that found a lobby";

    steam_host::EnterLobbyAs(lobby, kThird);   // full before this machine gets in
    ASSERT_TRUE(FindOrJoinGameSession(*manager, 0));
    ASSERT_TRUE(FramesUntil([&] { return !manager->askedJoin.Running(); }));
    EXPECT_EQ(manager->askedJoin.TakeFailure().value_or("none"), "lobby not joined");
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
    LeaveFailedJoin();
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady) << "no lobby to leave";
    EXPECT_TRUE(SearchFinds(1)) << "after a failed join";
}

// While this machine is in a lobby match-making refuses a search: it waits, said once, and runs
// once the lobby has been left.
TEST_F(LobbyFlowTest, ASearchAskedInALobbyRunsOnceTheLobbyIsLeft)
{
    MakeLobby();
    ASSERT_TRUE(flow->CreateLobby(4, 0));
    ASSERT_TRUE(FramesUntil([&] { return Slave().State() == cMatchAPISlave_Win32::kHosting; }));
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(flow->StartSearch());
    Frame();
    Frame();
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHosting);
    flow->LeaveLobby();
    EXPECT_TRUE(FramesUntil([&] { return CountSeen(cMatchAPI::kMsgSearchFinished) == 1; }));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgSessionLeft), 1);
    EXPECT_EQ(Slave().SearchResults().size(), 1u);
    size_t waits = 0;
    for (size_t at = report.find("match-making search waits: Busy"); at != std::string::npos;
         at = report.find("match-making search waits", at + 1))
        ++waits;
    EXPECT_EQ(waits, 1u) << report;
}

// Hosting follows a search that found nothing, one that found a lobby and a join that failed:
// match-making, which makes a lobby only when idle, holds each one's results until cleared.
TEST_F(LobbyFlowTest, HostingWorksAfterAnySearchOrFailedJoin)
{
    enum class Before { EmptySearch, SearchThatFound, FailedJoin };
    for (const Before before : {Before::EmptySearch, Before::SearchThatFound, Before::FailedJoin}) {
        SCOPED_TRACE(int(before));
        if (before == Before::EmptySearch) {
            ASSERT_TRUE(SearchFinds(0));
        } else {
            if (lobby == 0)
                MakeLobby();
            ASSERT_TRUE(SearchFinds(1));
        }
        if (before == Before::FailedJoin) {
            steam_host::EnterLobbyAs(lobby, kThird);   // full before this machine gets in
            ASSERT_TRUE(FindOrJoinGameSession(*manager, 0));
            ASSERT_TRUE(FramesUntil([&] { return !manager->askedJoin.Running(); }));
            ASSERT_TRUE(manager->askedJoin.TakeFailure().has_value());
            LeaveFailedJoin();
        }
        ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
        EXPECT_TRUE(HostsHere());
        EXPECT_FALSE(flow->TakeHostFailure().has_value());
        ASSERT_TRUE(LeavesEverything());
    }
}

// A hosting asked while match-making is busy (in a lobby, leaving it) waits, said once, and runs
// once the lobby has been left, as a search does.
TEST_F(LobbyFlowTest, AHostingAskedWhileMatchMakingIsBusyRunsOnceItIsFree)
{
    ASSERT_TRUE(flow->CreateLobby(4, 0));
    ASSERT_TRUE(FramesUntil([&] { return Slave().State() == cMatchAPISlave_Win32::kHosting; }));
    const uint64_t first = Slave().SessionId();
    const std::string report = Reported([&] {
        EXPECT_TRUE(flow->CreateLobby(4, 0));
        Frame();
        Frame();
        EXPECT_EQ(Slave().SessionId(), first) << "waits while the lobby is held";
        flow->LeaveLobby();
        EXPECT_TRUE(FramesUntil([&] { return CountSeen(cMatchAPI::kMsgSessionCreated) == 2; }));
    });
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHosting);
    EXPECT_NE(Slave().SessionId(), first);
    EXPECT_FALSE(LobbyFileExists(first));
    EXPECT_EQ(Occurrences(report, "match-making hosting waits: Busy"), 1u) << report;
    EXPECT_FALSE(flow->TakeHostFailure().has_value());
}

// A hosting that match-making refuses is refused to the caller, which tells the player; one whose
// lobby is not made after it was asked is kept for the menus to tell, once.
TEST_F(LobbyFlowTest, AHostingThatFailsIsToldWhenRefusedAndWhenItsLobbyIsNotMade)
{
    steam_host::FailMatchmakingCalls(1);
    EXPECT_FALSE(HostGameSession(*manager));
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kIdle);
    EXPECT_FALSE(flow->TakeHostFailure().has_value()) << "told by the caller";

    steam_host::FailNextCallResult();
    ASSERT_TRUE(HostGameSession(*manager));
    ASSERT_TRUE(FramesUntil([&] { return CountSeen(cMatchAPI::kMsgSessionCreated) == 1; }));
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr);
    EXPECT_EQ(flow->TakeHostFailure().value_or("none"), "lobby not made");
    EXPECT_FALSE(flow->TakeHostFailure().has_value()) << "once";
    EXPECT_TRUE(HostsHere()) << "and hosting works again";
}

// "Join" pressed again while the join it asked for enters the lobby changes nothing: the join goes
// on (match-making would refuse a second one as busy, and that would end the first).
TEST_F(LobbyFlowTest, ASecondJoinPressWhileAJoinRunsChangesNothing)
{
    MakeLobby();
    ASSERT_TRUE(SearchFinds(1));
    ASSERT_TRUE(FindOrJoinGameSession(*manager, 0));
    ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kEnteringLobby);
    EXPECT_FALSE(FindOrJoinGameSession(*manager, 0));
    EXPECT_TRUE(manager->askedJoin.Running());
    ASSERT_TRUE(FramesUntil([&] { return Slave().State() != cMatchAPISlave_Win32::kEnteringLobby; }));
    const int32_t reaching = Slave().State();
    EXPECT_TRUE(reaching == cMatchAPISlave_Win32::kConnecting || reaching == cMatchAPISlave_Win32::kJoiningHost)
        << "the lobby entered, its host being reached: " << reaching;
    EXPECT_EQ(Slave().SessionId(), lobby);
    EXPECT_TRUE(manager->askedJoin.Running());
    EXPECT_FALSE(manager->askedJoin.TakeFailure().has_value());
    EXPECT_FALSE(FindOrJoinGameSession(*manager, 0)) << "nor while it reaches the host";
    EXPECT_EQ(Slave().State(), reaching);
}

int64_t gKeptClock = 0;

// An invitation waits while the lobby of a lost game session is kept (a migration may yet bring
// the session back there); taken, it leaves the lobby still held before it enters the invited
// one, so that no lobby goes on listing the player.
class LobbyInvitationTest : public LobbyFlowTest {
protected:
    void InvitedHoldingALobby(bool kept)
    {
        cMatchSessionFlow::SetClockForTests([] { return gKeptClock; });
        match->Post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(true), cMatchAPI::Integer(0)});
        MakeLobby();
        ASSERT_TRUE(flow->CreateLobby(4, 0));
        ASSERT_TRUE(FramesUntil([&] { return Slave().State() == cMatchAPISlave_Win32::kHosting; }));
        const uint64_t held = Slave().SessionId();
        // The game session in it has closed; the lobby is still held.
        SessionManager& sessions = *SessionManager::Instance();
        ASSERT_NE(sessions.CurrentSession, nullptr);
        sessions.ReleaseSession(sessions.CurrentSession.get());
        GetGameSessionChangeMessageQueue().clear();
        if (kept)
            flow->KeepLobbyOfLostSession("session lost: ping time-out");
        steam_host::PostGameLobbyJoinRequested(lobby, kOther);
        if (kept) {
            for (int i = 0; i < 5; ++i)
                Frame();
            EXPECT_EQ(CountSeen(cMatchAPI::kMsgInvitationReceived), 0) << "the gate is shut";
            EXPECT_EQ(Slave().SessionId(), held);
            gKeptClock += cMatchSessionFlow::kLostSessionGraceMs;
        }
        ASSERT_TRUE(FramesUntil([&] { return Slave().SessionId() == lobby; }));
        EXPECT_EQ(CountSeen(cMatchAPI::kMsgInvitationReceived), 1);
        EXPECT_TRUE(manager->askedJoin.Running());
        EXPECT_FALSE(LobbyFileExists(held)) << "the lobby held was left";
        EXPECT_EQ(manager->untoldLobbyLoss, kept ? "session lost: ping time-out" : "");
        cMatchSessionFlow::SetClockForTests(nullptr);
    }
};

TEST_F(LobbyInvitationTest, AnInvitationWaitsWhileALostSessionsLobbyIsKept)
{
    InvitedHoldingALobby(true);
}

TEST_F(LobbyInvitationTest, AnInvitationTakenLeavesTheLobbyStillHeldFirst)
{
    InvitedHoldingALobby(false);
}

// The player leaves the game session for the menus: its lobby is left once the session has closed.
TEST_F(LobbyFlowTest, APlayerWhoLeavesTheSessionLeavesItsLobby)
{
    ASSERT_TRUE(HostsHere());
    const uint64_t hosted = Slave().SessionId();
    LeaveGameSession(*manager, kLeaveWithoutStatistics);
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "the host's own leave closes it";
    ASSERT_TRUE(FramesUntil([&] { return Slave().State() == cMatchAPISlave_Win32::kIdle; }));
    EXPECT_FALSE(LobbyFileExists(hosted));
    GetGameSessionChangeMessageQueue().clear();
}

}  // namespace
