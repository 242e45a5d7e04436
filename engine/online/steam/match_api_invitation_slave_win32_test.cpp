/*
 * Tests the Steam invitation slave through cMatchAPI and the fixture's steam_host functions. Each
 * test fills the stub's arguments, then creates and initialises the match API. It then drives
 * Steam callbacks and Update, and checks the messages collected in gSeen or the slave's accessors.
 * The cases cover waiting for the invitation gate, a single announcement and a single take, and
 * replacement by join requests. They also cover pinging a "+connect" server, a server that never
 * answers, and malformed arguments.
 */
#include "engine/online/steam/match_api_invitation_slave_win32.h"

#include "engine/core/app/stub.h"
#include "engine/online/steam/match_test_support.h"

namespace {

using namespace match_test;

constexpr uint64_t kInvitedLobby = 0x0186000000001234ull;
constexpr uint64_t kServerId = 0x0130000000000007ull;

class InvitationTest : public cSteamFixture {
protected:
    cMatchAPIInvitationSlave_Win32& Slave() { return *static_cast<cMatchAPIInvitationSlave_Win32*>(api->InvitationSlave()); }
    // The arguments must be in the stub before the API is created and initialised, because the
    // slave's Init reads them.
    void Start(std::initializer_list<const char*> arguments)
    {
        for (const char* argument : arguments)
            stub.Arguments.PushBack(cString(argument));
        api = std::make_unique<cMatchAPI>();
        ASSERT_NE(api->InvitationSlave(), nullptr);
        api->Init();
    }

    cStub stub;
    std::unique_ptr<cMatchAPI> api;
};

TEST_F(InvitationTest, ACommandLineLobbyWaitsForTheGateAndIsAnnouncedOnce)
{
    const std::string lobby = std::to_string(kInvitedLobby);
    Start({"zarnith", "+connect_lobby", lobby.c_str()});
    EXPECT_TRUE(Slave().Pending());
    api->Update();
    EXPECT_TRUE(gSeen.empty()) << "the gate is closed";
    api->SetInvitationGate(true);
    api->Update();
    api->Update();
    // Two Updates after the gate opens still give one message; its argument 0 says the user is not
    // already in that lobby.
    EXPECT_EQ(gSeen, (std::vector<cSeenMatchMessage>{{cMatchAPI::kMsgInvitationReceived, {0}}}));
    uint64_t taken = 0;
    EXPECT_TRUE(Slave().TakeInvitation(taken));
    EXPECT_EQ(taken, kInvitedLobby);
    EXPECT_FALSE(Slave().TakeInvitation(taken)) << "taken once";
}

TEST_F(InvitationTest, AJoinRequestReplacesThePendingInvitationAndIsAnnouncedAgain)
{
    Start({"zarnith"});
    api->SetInvitationGate(true);
    // Lobby id 0 is not a valid Steam id, so this request records nothing.
    steam_host::PostGameLobbyJoinRequested(0, kOther);
    SteamAPI_RunCallbacks();
    api->Update();
    EXPECT_FALSE(Slave().Pending()) << "an invalid lobby id is no invitation";
    steam_host::PostGameLobbyJoinRequested(kInvitedLobby, kOther);
    SteamAPI_RunCallbacks();
    api->Update();
    steam_host::PostGameLobbyJoinRequested(kInvitedLobby + 1, kOther);
    SteamAPI_RunCallbacks();
    api->Update();
    // One announcement for the first valid request and one for its replacement, because Invite
    // clears the announced flag.
    EXPECT_EQ(CountSeen(cMatchAPI::kMsgInvitationReceived), 2);
    EXPECT_EQ(Slave().InvitationId(), kInvitedLobby + 1);
}

TEST_F(InvitationTest, AConnectServerIsPingedAndItsSteamIdInvites)
{
    const uint32_t ip = 127u | 0u << 8 | 0u << 16 | 3u << 24;
    steam_host::RegisterGameServer(ip, 27015, kServerId);
    Start({"zarnith", "+connect", "127.0.0.3:27015"});
    EXPECT_EQ(steam_host::TakePings(), (std::vector<std::string>{"127.0.0.3:27015"}));
    EXPECT_TRUE(Slave().PingRunning());
    EXPECT_FALSE(Slave().Pending());
    // Running callbacks delivers the registered server's answer, which ends the query; the
    // invitation appears only at the next Update.
    SteamAPI_RunCallbacks();
    EXPECT_FALSE(Slave().PingRunning());
    api->Update();
    EXPECT_TRUE(Slave().Pending());
    EXPECT_EQ(Slave().InvitationId(), kServerId);
}

TEST_F(InvitationTest, AServerThatDoesNotAnswerLeavesNoInvitation)
{
    // No server is registered on port 27099, so the ping fails and nothing is invited.
    Start({"zarnith", "+connect", "127.0.0.3:27099"});
    SteamAPI_RunCallbacks();
    api->Update();
    EXPECT_FALSE(Slave().PingRunning());
    EXPECT_FALSE(Slave().Pending());
}

TEST_F(InvitationTest, BadCommandLinesStartNothing)
{
    // An octet over 255 and a "+connect_lobby" with no value start neither a ping nor an
    // invitation.
    Start({"zarnith", "+connect", "300.0.0.1:27015", "+connect_lobby"});
    EXPECT_TRUE(steam_host::TakePings().empty());
    EXPECT_FALSE(Slave().Pending());
}

}
