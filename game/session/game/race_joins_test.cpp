// The race's gate to joins: the host's session closed while a race runs, and match-making's
// game started and ended around it, over the lobby slave itself on the Steam stand-in.
#include "game/session/game/race_joins.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/net/game/net_game_api.h"
#include "engine/online/profile_system.h"
#include "engine/online/steam/match_api_slave_win32.h"
#include "engine/online/steam/match_test_support.h"
#include "game/session/message_routing.h"
#include "game/session/session_messages.h"
#include "game/session/session_pipes_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using match_test::CountSeen;
using session_pipes::Machine;

PeerSessionSettings Settings()
{
    PeerSessionSettings settings;
    settings.hostOnlineId = "host";
    settings.capacity = 8;
    return settings;
}

// The answer of the host to a machine that asks to join it.
uint8_t JoinAnswer(Machine& host, Machine& joiner, session_pipes::Network& pipes)
{
    joiner.manager.CreateSession(Settings(), 0, nullptr);
    joiner.Session()->JoinSession();
    pipes.Link(host, joiner);
    uint8_t answer = 0xFF;
    joiner.Session()->GetHostPeer()->gamePolicy_ = std::make_shared<MessagePolicy>(nullptr);
    AddHandler<vell::PeerJoinResponse>(joiner.Session()->GetHostPeer()->gamePolicy_->handlers_,
                                       [&](const vell::PeerJoinResponse& response) { answer = response.result; });
    Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{"joiner"});
    pipes.Pump();
    return answer;
}

// A race closes the host's session: a join is answered "closed"; after the race it is taken. A
// joined machine's mirror of the session is left as it is.
TEST(RaceJoinGate, TheHostsSessionIsClosedWhileARaceRuns)
{
    Machine host(0x7F000001u);
    Machine late(0x7F000002u);
    Machine between(0x7F000003u);
    session_pipes::Network pipes;
    host.manager.CreateSession(Settings(), 0, nullptr);
    host.Session()->HostSession();
    RaceJoinGate gate;

    gate.Follow(true, host.Session(), nullptr);
    EXPECT_EQ(host.Session()->closed_, 1);
    EXPECT_EQ(JoinAnswer(host, late, pipes), vell::kJoinClosed);
    EXPECT_EQ(late.Session(), nullptr) << "the refused machine's session ends";
    EXPECT_EQ(host.Session()->peers_.size(), 1u);

    gate.Follow(false, host.Session(), nullptr);
    EXPECT_EQ(host.Session()->closed_, 0);
    EXPECT_EQ(JoinAnswer(host, between, pipes), vell::kJoinAccepted);
    ASSERT_NE(between.Session(), nullptr);

    RaceJoinGate joinersGate;
    joinersGate.Follow(true, between.Session(), nullptr);
    EXPECT_EQ(between.Session()->closed_, 0) << "only the host decides joins";
}

// A slave that answers StartGame and EndGame as told and logs what it was asked.
class cGameSlave : public iMatchAPISlave {
public:
    int32_t Initialize(const int32_t*) override { return kOnlineFailed; }
    int32_t Terminate() override { return kOnlineFailed; }
    int32_t GetSessionJoinable(uint8_t*) override { return kOnlineFailed; }
    int32_t GetLocalPlayerId(int32_t*) override { return kOnlineFailed; }
    int32_t CreateSession(const MatchSessionParameters&) override { return kOnlineFailed; }
    int32_t JoinSession(const MatchSearchResult&) override { return kOnlineFailed; }
    int32_t JoinInvitedSession() override { return kOnlineFailed; }
    int32_t ShowInviteDialog() override { return kOnlineFailed; }
    int32_t StartGame() override
    {
        log.push_back("start");
        return answer;
    }
    int32_t EndGame() override
    {
        log.push_back("end");
        return answer;
    }
    int32_t LeaveSession() override { return kOnlineFailed; }
    int32_t ShowPlayerProfile(int32_t) override { return kOnlineFailed; }
    int32_t FindSessions(const MatchSearchParameters&) override { return kOnlineFailed; }
    int32_t RefreshSearch() override { return kOnlineFailed; }
    int32_t ClearSearchResults() override { return kOnlineFailed; }
    int32_t Update() override { return kOnlineOK; }
    uint64_t SessionId() const override { return lobby; }

    int32_t answer = kOnlineInProgress;
    uint64_t lobby = 5;
    std::vector<std::string> log;
};

// A start or an end the slave turns down (it is still finishing the last one) is asked again on
// the next frame, once taken it is not asked again; a lobby left during the race has no game to
// end, and without a lobby nothing is asked.
TEST(RaceJoinGate, TheSlaveIsAskedUntilItTakesTheChange)
{
    struct Step {
        bool raceRuns;
        int32_t answer;
        uint64_t lobby;
        std::vector<std::string> asked;
    };
    const Step steps[] = {
        {false, kOnlineInProgress, 5, {}},        {true, kOnlineFailed, 5, {"start"}},
        {true, kOnlineInProgress, 5, {"start"}},  {true, kOnlineInProgress, 5, {}},
        {false, kOnlineFailed, 5, {"end"}},       {false, kOnlineInProgress, 5, {"end"}},
        {false, kOnlineInProgress, 5, {}},        {true, kOnlineInProgress, 5, {"start"}},
        {false, kOnlineInProgress, 0, {}},        {false, kOnlineInProgress, 5, {}},
        {true, kOnlineInProgress, 0, {}},
    };
    cGameSlave slave;
    RaceJoinGate gate;
    int frame = 0;
    for (const Step& step : steps) {
        slave.answer = step.answer;
        slave.lobby = step.lobby;
        slave.log.clear();
        gate.Follow(step.raceRuns, nullptr, &slave);
        EXPECT_EQ(slave.log, step.asked) << "frame " << frame;
        ++frame;
    }
}

uint64_t gSchedulerNow = 0;

class cGateTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cGateTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cGateTestProfiles);

// Counts the lobbies a search of the stand-in lists.
class cListCount : public cSteamCallResult {
public:
    void Run(void* payload, bool) override { found = static_cast<cSteamLobbyMatchList*>(payload)->lobbiesMatching; }
    uint32_t found = 0;
};

// The lobby slave online for a signed-in profile, over the game's network API, hosting a lobby.
class RaceJoinLobbyTest : public match_test::cSteamFixture {
protected:
    void SetUp() override
    {
        cSteamFixture::SetUp();
        NetTuning() = cNetTuning{};
        NetTuning().DefaultPort = 27015;
        threads = new cThreadSystem();
        scheduler.SetClockSource([] { return gSchedulerNow; });
        scheduler.Init();
        net = std::make_unique<cNetAPI_Game>();
        auto* profile = new cPlayerProfile;
        profile->stateFlags = cMatchAPISlave_Win32::kProfileOnline | cMatchAPISlave_Win32::kProfileSignedIn;
        ASSERT_TRUE(profiles.AddProfile(profile));
        match = std::make_unique<cMatchAPI>();
        ASSERT_EQ(match->Initialize(0), kOnlineInProgress);
        match->Update();
        ASSERT_EQ(Slave().CreateSession({0, 3, 1, 0, {}}), kOnlineInProgress) << "without join-in-progress";
        SteamAPI_RunCallbacks();
        ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kHosting);
        lobby = Slave().SessionId();
        match_test::gSeen.clear();
    }
    void TearDown() override
    {
        match.reset();
        net.reset();
        threads->Destroy();
        NetTuning() = cNetTuning{};
        cSteamFixture::TearDown();
    }

    cMatchAPISlave_Win32& Slave() { return *cMatchAPISlave_Win32::Instance(); }
    // One frame: the network's ticks, Steam's callbacks, match-making and the gate.
    void Frame(bool raceRuns)
    {
        gSchedulerNow += 17;
        scheduler.RunDueTicks();
        SteamAPI_RunCallbacks();
        match->Update();
        gate.Follow(raceRuns, nullptr, &Slave());
    }
    // Whether a search lists the lobby.
    bool Listed()
    {
        cListCount list;
        SteamAPI_RegisterCallResult(&list, SteamMatchmaking()->RequestLobbyList());
        SteamAPI_RunCallbacks();
        for (uint32_t i = 0; i < list.found; ++i) {
            if (SteamMatchmaking()->GetLobbyByIndex(int(i)) == lobby)
                return true;
        }
        return false;
    }

    cThreadSystem* threads = nullptr;
    cScheduler scheduler;
    cGateTestProfiles profiles;
    std::unique_ptr<cNetAPI_Game> net;
    std::unique_ptr<cMatchAPI> match;
    RaceJoinGate gate;
    uint64_t lobby = 0;
};

// The race takes the lobby off the searches; after the race the lobby is listed again.
TEST_F(RaceJoinLobbyTest, TheLobbyIsUnlistedWhileItsRaceRuns)
{
    ASSERT_TRUE(Listed());
    Frame(true);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostStartingGame);
    Frame(true);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostInGame);
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgGameStarted), 1);
    EXPECT_FALSE(Listed());
    for (int i = 0; i < 3; ++i)
        Frame(true);
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgGameStarted), 1) << "the game starts once a race";

    Frame(false);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostEndingGame);
    Frame(false);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHosting);
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgGameEnded), 1);
    EXPECT_TRUE(Listed());
}

// A race that starts before the slave has finished ending the last one is started at a later
// frame; then the lobby is unlisted again.
TEST_F(RaceJoinLobbyTest, ARaceRightAfterAnotherClosesTheLobbyAgain)
{
    Frame(true);
    Frame(true);
    Frame(false);
    ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostEndingGame);
    gate.Follow(true, nullptr, &Slave());
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostEndingGame) << "turned down while the end finishes";
    Frame(true);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostStartingGame);
    Frame(true);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostInGame);
    EXPECT_FALSE(Listed());
}

}  // namespace
