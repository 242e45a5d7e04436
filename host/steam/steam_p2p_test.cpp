/*
 * Tests of session acceptance. Each test resets the host, networking and sessions, starts the API,
 * and registers a recorder for the session request callback. It then injects packets from a fixed
 * stranger ID into the user's inbox and checks what reads, availability checks and posted requests
 * show. The tests cover three cases: packets held until acceptance, unread packets dropped when a
 * session closes, and packets flowing at once when acceptance is not required.
 */
#include "host/steam/steam_p2p.h"

#include "host/steam/steam_api.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t kStranger = 76561197960265999ull;

// Collects the remote ID of each session request that SteamAPI_RunCallbacks delivers to it.
class cRequestRecorder : public cSteamCallback {
public:
    void Run(void* payload) override { seen.push_back(static_cast<cSteamP2PSessionRequest*>(payload)->remote); }
    std::vector<uint64_t> seen;
};

class SteamP2PTest : public testing::Test {
protected:
    void SetUp() override
    {
        steam_host::Reset();
        steam_host::ResetNetworking();
        // ResetP2PSessions goes back to the environment's setting, so
        // WithoutTheRequirementPacketsFlowAtOnce expects ZARNITH_HOST_STEAM_P2P_ACCEPT not to be
        // 1. The other tests set the requirement themselves.
        steam_host::ResetP2PSessions();
        ASSERT_TRUE(SteamAPI_Init());
        SteamAPI_RegisterCallback(&requests, kSteamP2PSessionRequestCallback);
    }
    void TearDown() override
    {
        // `requests` is a fixture member, so it is unregistered before the fixture goes away and
        // the callback never points at a destroyed recorder.
        SteamAPI_UnregisterCallback(&requests);
        steam_host::ResetP2PSessions();
        steam_host::ResetNetworking();
        steam_host::Reset();
    }
    void Inject(int channel)
    {
        // Sends kStranger's bytes {1, 2, 3} to whatever ID the user has now. A failed ASSERT here
        // returns only from this helper, not from the calling test.
        ASSERT_TRUE(steam_host::InjectP2PPacket({kStranger, steam_host::UserSteamId(), channel, {1, 2, 3}}));
    }

    cRequestRecorder requests;
};

TEST_F(SteamP2PTest, PacketsWaitForTheSessionWhenAcceptanceIsRequired)
{
    steam_host::SetP2PAcceptanceRequired(true);
    Inject(0);
    uint32_t size = 0;
    EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 0)) << "held";
    // The second check falls within the one-second interval and posts no new request, which is why
    // exactly one request is seen after the callbacks run.
    EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 0)) << "still held";
    SteamAPI_RunCallbacks();
    EXPECT_EQ(requests.seen, (std::vector<uint64_t>{kStranger})) << "asked once";

    EXPECT_TRUE(SteamNetworking()->AcceptP2PSessionWithUser(kStranger));
    // Accepting makes the held 3-byte packet readable at once, with no new injection.
    EXPECT_TRUE(SteamNetworking()->IsP2PPacketAvailable(&size, 0));
    EXPECT_EQ(size, 3u);

    EXPECT_TRUE(SteamNetworking()->CloseP2PSessionWithUser(kStranger));
    EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 0)) << "a closed session holds again";
    EXPECT_EQ(steam_host::TakeP2PSessionCalls(),
              (std::vector<std::string>{"accept " + std::to_string(kStranger), "close " + std::to_string(kStranger)}));
}

// A player who left a session and joins the same peer again: what that peer sent to the old
// session and nobody read must not reach the new one, whose reader would take it for its own.
TEST_F(SteamP2PTest, AClosedSessionsUnreadPacketsNeverReachTheNextSession)
{
    constexpr uint64_t kOther = kStranger + 1;
    // Runs under both settings, with a reset between passes, to show that dropping on close does
    // not depend on acceptance being required.
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required ? "acceptance required" : "packets flow unaccepted");
        steam_host::ResetNetworking();
        steam_host::ResetP2PSessions();
        steam_host::SetP2PAcceptanceRequired(required);
        ASSERT_TRUE(SteamNetworking()->AcceptP2PSessionWithUser(kStranger));
        Inject(0);
        Inject(1);
        // kOther's one-byte packet waits on channel 0 behind the stranger's packets and must
        // survive the stranger's close.
        ASSERT_TRUE(steam_host::InjectP2PPacket({kOther, steam_host::UserSteamId(), 0, {7}}));
        EXPECT_TRUE(SteamNetworking()->CloseP2PSessionWithUser(kStranger));

        ASSERT_TRUE(SteamNetworking()->AcceptP2PSessionWithUser(kStranger));
        ASSERT_TRUE(SteamNetworking()->AcceptP2PSessionWithUser(kOther));
        ASSERT_TRUE(steam_host::InjectP2PPacket({kStranger, steam_host::UserSteamId(), 0, {9}}));
        // Eight bytes are enough for every payload in this test.
        std::vector<uint8_t> bytes(8);
        uint32_t size = 0;
        uint64_t sender = 0;
        ASSERT_TRUE(SteamNetworking()->ReadP2PPacket(bytes.data(), 8, &size, &sender, 0));
        EXPECT_EQ(sender, kOther) << "another user's packet stays";
        ASSERT_TRUE(SteamNetworking()->ReadP2PPacket(bytes.data(), 8, &size, &sender, 0));
        EXPECT_EQ(sender, kStranger);
        EXPECT_EQ(bytes[0], 9) << "the new session's packet, not the closed one's";
        EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 0));
        // Channel 1 held the stranger's second packet before the close, so an empty channel 1
        // shows that the drop reached every channel.
        EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 1)) << "dropped on every channel";
    }
}

TEST_F(SteamP2PTest, WithoutTheRequirementPacketsFlowAtOnce)
{
    Inject(1);
    uint32_t size = 0;
    EXPECT_TRUE(SteamNetworking()->IsP2PPacketAvailable(&size, 1));
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(requests.seen.empty());
}

}
