#include "host/steam/steam_networking.h"

#include "host/steam/steam_api.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class SteamNetworkingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both resets come before SteamAPI_Init, so every test starts from the default IDs and an
        // empty inbox whatever the previous test left behind.
        steam_host::Reset();
        steam_host::ResetNetworking();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        steam_host::ResetNetworking();
        steam_host::Reset();
    }
};

// Reads one packet from `channel` into a 2048-byte buffer and trims it to the size reported. An
// empty vector comes back both when nothing was read and when the packet itself was empty.
std::vector<uint8_t> Read(cSteamNetworking* networking, uint64_t& sender, int channel = 0)
{
    std::vector<uint8_t> bytes(2048);
    uint32_t size = 0;
    if (!networking->ReadP2PPacket(bytes.data(), static_cast<uint32_t>(bytes.size()), &size, &sender, channel))
        return {};
    bytes.resize(size);
    return bytes;
}

uint32_t Loopback()
{
    const uint8_t bytes[4] = {127, 0, 0, 1};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

}  // namespace

TEST_F(SteamNetworkingTest, InterfacesExistOnlyWhileSteamRuns)
{
    EXPECT_NE(SteamNetworking(), nullptr);
    EXPECT_NE(SteamGameServerNetworking(), nullptr);
    SteamAPI_Shutdown();
    EXPECT_EQ(SteamNetworking(), nullptr);
    EXPECT_EQ(SteamGameServerNetworking(), nullptr);
}

TEST_F(SteamNetworkingTest, PacketsAreRoutedByIdWithinTheProcessPerChannel)
{
    steam_host::SetUserSteamId(11);
    steam_host::SetGameServerSteamId(22);
    const uint8_t payload[3] = {1, 2, 3};
    // The channel-1 packet goes first, so the next check shows that IsP2PPacketAvailable looks
    // only at channel 0: it reports the 2-byte packet, not the 3-byte one.
    ASSERT_TRUE(SteamNetworking()->SendP2PPacket(22, payload, 3, k_EP2PSendUnreliable, 1));
    ASSERT_TRUE(SteamNetworking()->SendP2PPacket(22, payload, 2, k_EP2PSendUnreliable, 0));
    uint32_t size = 0;
    ASSERT_TRUE(SteamGameServerNetworking()->IsP2PPacketAvailable(&size, 0));
    EXPECT_EQ(size, 2u) << "the channel-0 packet, though sent second";
    uint64_t sender = 0;
    EXPECT_EQ(Read(SteamGameServerNetworking(), sender), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(sender, 11u);
    EXPECT_EQ(Read(SteamGameServerNetworking(), sender, 1), (std::vector<uint8_t>{1, 2, 3}));
    // Both packets were addressed to the server's ID 22, so the user's own inbox (ID 11) holds
    // nothing.
    EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 0));

    // No interface holds ID 99 and no routing is configured, so the send succeeds but the packet
    // is only recorded. Taking empties the record, which is why the second take is empty.
    ASSERT_TRUE(SteamGameServerNetworking()->SendP2PPacket(99, payload, 1, k_EP2PSendUnreliable, 0));
    std::vector<steam_host::cP2PPacket> sent = steam_host::TakeSentP2PPackets();
    ASSERT_EQ(sent.size(), 1u) << "a stranger's packet is observed";
    EXPECT_EQ(sent[0].sender, 22u);
    EXPECT_EQ(sent[0].target, 99u);
    EXPECT_TRUE(steam_host::TakeSentP2PPackets().empty());

    // The injected fields are sender 77, target 11, channel 0 and bytes {9}.
    EXPECT_TRUE(steam_host::InjectP2PPacket({77, 11, 0, {9}}));
    EXPECT_EQ(Read(SteamNetworking(), sender), std::vector<uint8_t>{9});
    EXPECT_EQ(sender, 77u);
    EXPECT_FALSE(steam_host::InjectP2PPacket({77, 12345, 0, {9}})) << "no interface has that id";
}

// Another process is played by this one: the peer list sends id 555 to this process's own
// routing port, and the user takes id 555 before it looks for packets.
TEST_F(SteamNetworkingTest, PacketsForAnotherProcessTravelOverLoopback)
{
    // The port is taken from the clock, in 40000 to 59999 (the count modulo 20000 plus 40000), so
    // it still fits in 16 bits. Peer 555 points back at this same port.
    const uint16_t port = static_cast<uint16_t>(40000 + (std::chrono::steady_clock::now().time_since_epoch().count() % 20000));
    steam_host::SetUserSteamId(11);
    steam_host::SetP2PRouting(port, {{555, Loopback(), port}});
    uint32_t size = 0;
    EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size, 0)) << "opens the routing socket";
    const uint8_t payload[2] = {4, 5};
    ASSERT_TRUE(SteamNetworking()->SendP2PPacket(555, payload, 2, k_EP2PSendUnreliable, 0));
    EXPECT_TRUE(steam_host::TakeSentP2PPackets().empty()) << "routed, not merely recorded";
    steam_host::SetUserSteamId(555);
    bool arrived = false;
    // Polls at most 200 times with 5 ms sleeps, roughly one second, because the datagram arrives
    // over a socket rather than at once.
    for (int i = 0; i < 200 && !arrived; ++i) {
        arrived = SteamNetworking()->IsP2PPacketAvailable(&size, 0);
        if (!arrived)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(arrived);
    uint64_t sender = 0;
    EXPECT_EQ(Read(SteamNetworking(), sender), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(sender, 11u);
}

TEST(SteamNetworkingPeers, PeerListsParseAndSkipMalformedEntries)
{
    // The entries have the form id@address:port, separated by commas. Entry 5 is kept. Entry x has
    // a non-numeric ID, 7 has a port above 65535, and 8 has text after its port, so those three
    // are skipped. Entry 9 is kept. A null list parses to nothing.
    std::vector<steam_host::cP2PPeer> peers =
        steam_host::ParseP2PPeers("5@127.0.0.2:27100,x@1.2.3.4:5,7@127.0.0.3:99999,8@127.0.0.3:27101junk,9@127.0.0.4:1");
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_EQ(peers[0].steamId, 5u);
    EXPECT_EQ(peers[0].port, 27100);
    EXPECT_EQ(peers[1].steamId, 9u);
    EXPECT_TRUE(steam_host::ParseP2PPeers(nullptr).empty());
}
