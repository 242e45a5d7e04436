#include "engine/online/steam/match_api_slave_win32.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/net/game/net_game_api.h"
#include "engine/online/profile_system.h"
#include "engine/online/steam/match_test_support.h"

namespace {

using namespace match_test;

// Test clocks behind the scheduler's and the slave's clock sources; only Tick moves gSchedulerNow,
// and nothing here moves gSlaveNow.
uint64_t gSchedulerNow = 0;
int64_t gSlaveNow = 0;

// A profile system whose BuildFileNames does nothing; the fixture adds its one profile by hand.
class cMatchTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cMatchTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cMatchTestProfiles);

// The front end with the lobby slave initialised for an online profile, over the game's network
// API on a scheduler that Tick moves on.
class LobbySlaveTest : public cSteamFixture {
protected:
    // The order matters: tuning is set before the network API exists, and the clocks before the
    // scheduler's Init. The profile goes in before Initialize, which answers kOnlineInProgress and
    // must leave a slave instance that one Update brings to kIdle.
    void SetUp() override
    {
        cSteamFixture::SetUp();
        NetTuning() = cNetTuning{};
        NetTuning().DefaultPort = 27015;    // Steam packets have no port; a session still needs one
        threads = new cThreadSystem();
        scheduler.SetClockSource([] { return gSchedulerNow; });
        scheduler.Init();
        cMatchAPISlave_Win32::SetClockForTests([] { return gSlaveNow; });
        net = std::make_unique<cNetAPI_Game>();
        auto* profile = new cPlayerProfile;
        profile->stateFlags = cMatchAPISlave_Win32::kProfileOnline | cMatchAPISlave_Win32::kProfileSignedIn;
        ASSERT_TRUE(profiles.AddProfile(profile));
        match = std::make_unique<cMatchAPI>();
        ASSERT_EQ(match->Initialize(0), kOnlineInProgress);
        ASSERT_NE(cMatchAPISlave_Win32::Instance(), nullptr);
        match->Update();
        ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kIdle);
        // Drops whatever initialisation posted, so tests see only their own messages.
        gSeen.clear();
    }
    // Undoes SetUp: the front end goes before the network API, then the thread system goes, and
    // the static slave clock and the net tuning are reset for the next test.
    void TearDown() override
    {
        match.reset();
        net.reset();
        threads->Destroy();
        cMatchAPISlave_Win32::SetClockForTests(nullptr);
        NetTuning() = cNetTuning{};
        cSteamFixture::TearDown();
    }

    cMatchAPISlave_Win32& Slave() { return *cMatchAPISlave_Win32::Instance(); }
    // One frame; for example 60 calls move the scheduler clock 1020 ms, and the 1 ms sleep lets
    // some real time pass between frames.
    void Tick()
    {
        gSchedulerNow += 17;
        scheduler.RunDueTicks();
        SteamAPI_RunCallbacks();
        match->Update();
        Sleep(1);
    }
    // Ticks until done() holds; returns false if SpinUntil gives up at its limit of 20000 first.
    template <typename Done>
    bool TickUntil(Done done)
    {
        return SpinUntil([&] {
            Tick();
            return done();
        }, 20000);
    }
    // Starts a lobby and expects one RunCallbacks to take it from kCreating to kHosting with the
    // network API hosting; the first test shows how the arguments appear in the lobby data.
    // Returns the lobby id.
    uint64_t Host()
    {
        EXPECT_EQ(Slave().CreateSession({0, 3, 1, 2, {{0, 7}, {4, 9}}}), kOnlineInProgress);
        EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kCreating);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHosting);
        EXPECT_TRUE(net->Hosting());
        return Slave().SessionId();
    }

    cThreadSystem* threads = nullptr;
    cScheduler scheduler;
    cMatchTestProfiles profiles;
    std::unique_ptr<cNetAPI_Game> net;
    std::unique_ptr<cMatchAPI> match;
};

TEST_F(LobbySlaveTest, HostingWritesTheLobbyDataAndRefusesASecondSession)
{
    const uint64_t lobby = Host();
    EXPECT_EQ(gSeen, (std::vector<cSeenMatchMessage>{{cMatchAPI::kMsgSessionCreated, {1}}}));
    cSteamMatchmaking& mm = *SteamMatchmaking();
    EXPECT_STREQ(mm.GetLobbyData(lobby, "name"), "Player's game");
    EXPECT_STREQ(mm.GetLobbyData(lobby, "context_gametype"), "0");
    EXPECT_STREQ(mm.GetLobbyData(lobby, "context_gamemode"), "2");
    EXPECT_STREQ(mm.GetLobbyData(lobby, "context_0"), "7");
    EXPECT_STREQ(mm.GetLobbyData(lobby, "context_4"), "9");
    EXPECT_EQ(mm.GetLobbyMemberLimit(lobby), 4);
    ASSERT_EQ(Slave().Members().size(), 1u);
    EXPECT_EQ(Slave().Members()[0].playerId, 0);

    // Cleared so the refused second session can be shown to post nothing and leave the slave in
    // kHosting.
    gSeen.clear();
    EXPECT_EQ(Slave().CreateSession({0, 3, 1, 2, {}}), kOnlineBusy);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHosting);
    EXPECT_TRUE(gSeen.empty());
}

TEST_F(LobbySlaveTest, OnlyMembersGetTheirPeerSessionsAcceptedAndAMemberThatNeverConnectedLeavesQuietly)
{
    const uint64_t lobby = Host();
    // A second user joins; having never connected in game, its member entry has player id -1.
    steam_host::EnterLobbyAs(lobby, kOther);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(Slave().Members().size(), 2u);
    EXPECT_EQ(Slave().Members()[1].playerId, -1);

    // kThird is not in the lobby, so only kOther's request is accepted and kThird's draws no call
    // at all.
    steam_host::PostP2PSessionRequest(kThird);
    steam_host::PostP2PSessionRequest(kOther);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(steam_host::TakeP2PSessionCalls(), (std::vector<std::string>{"accept " + std::to_string(kOther)}));

    gSeen.clear();
    // A member that never connected leaves without a kMsgPlayerLeft and is not listed as departed.
    steam_host::RemoveLobbyMember(lobby, kOther, k_EChatMemberStateChangeLeft);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Slave().Members().size(), 1u);
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgPlayerLeft), 0);
    EXPECT_TRUE(Slave().DepartedPlayers().empty());
}

TEST_F(LobbySlaveTest, TheHostLeavesOnlyAfterItsServerHasStopped)
{
    const uint64_t lobby = Host();
    gSeen.clear();
    // Leaving as host only starts here: kHostLeaving, and no kMsgSessionLeft until ticks have let
    // the server stop. Then the slave is idle with session id 0 and the lobby is empty.
    EXPECT_EQ(Slave().LeaveSession(), kOnlineInProgress);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kHostLeaving);
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgSessionLeft), 0);
    ASSERT_TRUE(TickUntil([] { return CountSeen(cMatchAPI::kMsgSessionLeft) == 1; }));
    EXPECT_FALSE(net->Hosting());
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kIdle);
    EXPECT_EQ(Slave().SessionId(), 0u);
    EXPECT_EQ(SteamMatchmaking()->GetNumLobbyMembers(lobby), 0) << "the lobby is gone";
}

TEST_F(LobbySlaveTest, LeavingWhileTheLobbyIsMadeReturnsToIdleWithoutAMessage)
{
    // Leaving before the create call result arrives is done at once with kOnlineOK; the result
    // that arrives afterwards is dropped.
    ASSERT_EQ(Slave().CreateSession({0, 4, 0, 1, {}}), kOnlineInProgress);
    EXPECT_EQ(Slave().LeaveSession(), kOnlineOK);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kIdle);
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(gSeen.empty()) << "the cancelled call result reports nothing";
    EXPECT_FALSE(net->Hosting());
}

TEST_F(LobbySlaveTest, AnInvitationToTheLobbyAlreadyJoinedSaysSo)
{
    const uint64_t lobby = Host();
    gSeen.clear();
    // An invitation from kOther to the lobby this machine hosts is held while the invitation gate
    // is shut. It is delivered, with truth value 1, by the first Update after the gate opens.
    steam_host::PostGameLobbyJoinRequested(lobby, kOther);
    SteamAPI_RunCallbacks();
    match->Update();
    EXPECT_TRUE(gSeen.empty()) << "the gate is closed";
    match->SetInvitationGate(true);
    match->Update();
    EXPECT_EQ(gSeen, (std::vector<cSeenMatchMessage>{{cMatchAPI::kMsgInvitationReceived, {1}}}));
}

class SearchTest : public LobbySlaveTest {
protected:
    void SetUp() override
    {
        LobbySlaveTest::SetUp();
        match->AddSearchDescription({1, {{0, 0, 4, 0}, {3, 1, 0, 1}}});    // context 0 above ours; context 3 fixed at 1
        match->AddSearchDescription({2, {{0, 5, 0, 1}, {1, 0, 6, 1}}});    // a comparison that does not exist
        // The other user's lobby: four slots, game mode 3, and contexts 0 and 3 but not 1 or 2.
        lobby = steam_host::CreateLobbyAs(kOther, 4, {{"name", "Ann's game"}, {"context_gametype", "0"}, {"context_gamemode", "3"},
                                                       {"context_0", "5"}, {"context_3", "1"}});
    }

    uint64_t lobby = 0;
};

TEST_F(SearchTest, ASearchWaitsForTheDataOfEveryLobbyFound)
{
    steam_host::SetLobbyListWithoutData(true);
    ASSERT_EQ(Slave().FindSessions({1, 0, 3, {{0, 4}}}), kOnlineInProgress);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearching);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchWaitingForData);
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgSearchFinished), 0);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
    EXPECT_EQ(gSeen, (std::vector<cSeenMatchMessage>{{cMatchAPI::kMsgSearchFinished, {1}}}));
    ASSERT_EQ(Slave().SearchResults().size(), 1u);
    const MatchSearchResult& result = Slave().SearchResults()[0];
    EXPECT_TRUE(result.name == cStringW(u"Ann's game"));
    EXPECT_EQ(result.lobbyId, lobby);
    EXPECT_EQ(result.gameMode, 3);
    EXPECT_EQ(result.members, 1);
    EXPECT_EQ(result.freeSlots, 3);
    ASSERT_EQ(result.contexts.size(), 1u) << "context ids from 0 up to the first missing";
    EXPECT_EQ(result.contexts[0].value, 5u);
    // The filters the search sent: game type and mode from the call, context 0 with the searched
    // value 4, and context 3 with the description's fixed value 1.
    EXPECT_EQ(steam_host::LastLobbyListFilters(),
              (std::vector<std::string>{"context_gametype 0 0", "context_gamemode 3 0", "context_0 4 1", "context_3 1 0"}));
}

TEST_F(SearchTest, AnUnknownComparisonFailsAndTheFiltersAddedBeforeItStay)
{
    EXPECT_EQ(Slave().FindSessions({2, 0, 3, {}}), kOnlineInvalidParameter);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kIdle);
    EXPECT_EQ(Slave().FindSessions({9, 0, 3, {}}), kOnlineInvalidProcedure) << "no such description";
    ASSERT_EQ(Slave().FindSessions({1, 0, 3, {}}), kOnlineInProgress);
    // One list holds the filters of all three calls. Every call added game type and mode first,
    // and the failing description 2 call also added its context 0 filter before stopping. The
    // description 1 call skips context 0 because it gives no value for it.
    EXPECT_EQ(steam_host::LastLobbyListFilters(),
              (std::vector<std::string>{"context_gametype 0 0", "context_gamemode 3 0", "context_0 5 0",
                                        "context_gametype 0 0", "context_gamemode 3 0",
                                        "context_gametype 0 0", "context_gamemode 3 0", "context_3 1 0"}))
        << "a filter whose context this machine lacks is skipped";
}

TEST_F(SearchTest, AFailedJoinReturnsToTheResults)
{
    ASSERT_EQ(Slave().FindSessions({1, 0, 3, {{0, 4}}}), kOnlineInProgress);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
    // Aiming at a lobby id one past the found one makes the join fail.
    MatchSearchResult gone = Slave().SearchResults()[0];
    gone.lobbyId += 1;
    gSeen.clear();
    ASSERT_EQ(Slave().JoinSession(gone), kOnlineInProgress);
    SteamAPI_RunCallbacks();
    // The join reports truth value 0 and kOnlineNotInvited, and the slave goes back to its held
    // results.
    EXPECT_EQ(gSeen, (std::vector<cSeenMatchMessage>{{cMatchAPI::kMsgSessionJoined, {0, kOnlineNotInvited}}}));
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kSearchResultsReady);
    EXPECT_EQ(Slave().SessionId(), 0u) << "in no lobby";
    // Held results block a new search until ClearSearchResults returns the slave to kIdle.
    EXPECT_EQ(Slave().FindSessions({1, 0, 3, {}}), kOnlineBusy) << "the results are held";
    EXPECT_EQ(Slave().ClearSearchResults(), kOnlineOK);
    EXPECT_EQ(Slave().State(), cMatchAPISlave_Win32::kIdle);
    EXPECT_EQ(Slave().FindSessions({1, 0, 3, {}}), kOnlineInProgress);
}

}

namespace {

// A member of a migrating lobby takes the word that the migration is over only once the new
// host's server lists every other member as connected: the word is relayed without its sender,
// so any member could send it while others are still on their way back.
TEST(MigrationEnd, EveryMemberButThisOneAndTheNewHostMustBeOnTheNewServer)
{
    using Member = cMatchAPISlave_Win32::Member;
    const uint64_t self = 0x11, newHost = 0x22, first = 0x33, second = 0x44;
    std::vector<Member> members(4);
    members[0].steamId = self;
    members[0].local = 1;
    members[1].steamId = newHost;
    members[2].steamId = first;
    members[3].steamId = second;
    // A UDP address carrying first's id in its last field still does not count as first being
    // back.
    const cNetAddress udp{0x0100007Fu, 27015, 0, first};
    const struct {
        std::vector<cNetAddress> connected;
        bool back;
        const char* why;
    } cases[] = {
        {{}, false, "nobody is back"},
        {{MakeSteamAddress(newHost), MakeSteamAddress(first)}, false, "the second member is still away"},
        {{MakeSteamAddress(first), MakeSteamAddress(second)}, true, "both others are back"},
        {{MakeSteamAddress(newHost), MakeSteamAddress(second), MakeSteamAddress(first)}, true, "in any order"},
        {{MakeSteamAddress(first), udp}, false, "a UDP address is no member, whatever its other fields"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(EveryMemberOnServer(members, newHost, row.connected), row.back) << row.why;
    // With only this machine and the new host, nobody else must be back, so an empty list is
    // enough.
    EXPECT_TRUE(EveryMemberOnServer({members[0], members[1]}, newHost, {})) << "no other member";
}

}  // namespace
