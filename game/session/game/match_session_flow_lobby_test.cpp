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

}  // namespace
