/*
 * Exercises cNetTransport against the simulated host. The fixture starts networking before each
 * test and resets the simulated LAN after it, so LAN settings one test changes do not reach the
 * next. The tests check loopback UDP, broadcast, the Steam kinds with their 1024-byte limit, and
 * the local address list, each end to end through Open, SendTo, Wait and ReceiveFrom.
 * ReceiveWithin is the receive path they share.
 */
#include "engine/net/transport/net_transport.h"

#include "engine/net/transport/net_startup.h"
#include "host/sockets/simulated_lan.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

const uint32_t kLocalhost = NetIPv4(127, 0, 0, 1);

// Waits at most a second for the datagram sent just before.
NetResult ReceiveWithin(cNetTransport& transport, std::vector<uint8_t>& bytes, cNetAddress& source)
{
    // A failure of Wait itself, such as TimeOut or BadProtocol, is returned before any receive is
    // tried.
    uint32_t flags = kNetWaitReadable;
    NetResult waited = transport.Wait(flags, 1000);
    if (waited != NetResult::OK)
        return waited;
    // 2048 bytes is more than the 1024-byte Steam limit and more than any payload sent here. On
    // failure ReceiveFrom sets size to 0, so bytes ends up empty.
    bytes.resize(2048);
    uint32_t size = static_cast<uint32_t>(bytes.size());
    NetResult result = transport.ReceiveFrom(bytes.data(), size, &source);
    bytes.resize(size);
    return result;
}

class NetTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StartNetworking(), 0); }
    void TearDown() override { sockets_host::ResetLan(); }
};

}  // namespace

TEST_F(NetTransportTest, PortZeroReportsTheChosenPortAndDatagramsReachLoopback)
{
    cNetTransport receiver;
    ASSERT_EQ(receiver.Open(kNetTransportUdp, 0, kLocalhost), NetResult::OK);
    EXPECT_NE(receiver.port, 0) << "the system's choice";
    cNetTransport sender;
    ASSERT_EQ(sender.Open(kNetTransportUdp, 0, 0), NetResult::OK);
    const uint8_t payload[3] = {1, 2, 3};
    EXPECT_EQ(sender.SendTo(MakeNetAddress(kLocalhost, receiver.port), payload, 3), NetResult::OK);
    std::vector<uint8_t> bytes;
    cNetAddress source;
    ASSERT_EQ(ReceiveWithin(receiver, bytes, source), NetResult::OK);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(source.ipv4, kLocalhost) << "\"any\" binds the first simulated address";
    EXPECT_EQ(source.port, sender.port);

    uint32_t size = 16;
    uint8_t buffer[16];
    // The one datagram was already taken, so this receive, with no Wait before it, reports
    // TryAgain and sets size to 0.
    EXPECT_EQ(receiver.ReceiveFrom(buffer, size, &source), NetResult::Socket_TryAgain) << "nothing waiting";
    EXPECT_EQ(size, 0u);
}

TEST_F(NetTransportTest, AllOnesIsRefusedOnPlainUdpAndReachesTheLanOnBroadcastUdp)
{
    cNetTransport receiver;
    ASSERT_EQ(receiver.Open(kNetTransportUdp, 0, kLocalhost), NetResult::OK);
    const uint8_t payload[1] = {7};
    cNetAddress broadcast = MakeNetAddress(cNetAddress::kAllOnes, receiver.port);

    cNetTransport plain;
    ASSERT_EQ(plain.Open(kNetTransportUdp, 0, 0), NetResult::OK);
    EXPECT_EQ(plain.SendTo(broadcast, payload, 1), NetResult::NotSupported);

    cNetTransport broadcaster;
    ASSERT_EQ(broadcaster.Open(kNetTransportUdpBroadcast, 0, 0), NetResult::OK);
    EXPECT_EQ(broadcaster.SendTo(broadcast, payload, 1), NetResult::OK);
    std::vector<uint8_t> bytes;
    cNetAddress source;
    ASSERT_EQ(ReceiveWithin(receiver, bytes, source), NetResult::OK) << "the LAN's 127.0.0.1 on that port";
    EXPECT_EQ(bytes, std::vector<uint8_t>{7});
}

TEST_F(NetTransportTest, SteamKindsPassOneKilobyteRefuseMoreAndRefuseIPv4)
{
    steam_host::Reset();
    steam_host::ResetNetworking();
    ASSERT_TRUE(SteamAPI_Init());
    cNetTransport user;
    cNetTransport server;
    ASSERT_EQ(user.Open(kNetTransportSteam, 0, 0), NetResult::OK);
    ASSERT_EQ(server.Open(kNetTransportSteamGameServer, 0, 0), NetResult::OK);
    std::vector<uint8_t> payload(1025, 0x5A);
    // A Steam transport refuses an IPv4 destination whatever the size; here only 10 of the 1025
    // bytes are offered.
    EXPECT_EQ(user.SendTo(MakeNetAddress(kLocalhost, 80), payload.data(), 10), NetResult::NotSupported);

    cNetAddress serverAddress = MakeSteamAddress(steam_host::GameServerSteamId());
    ASSERT_EQ(user.SendTo(serverAddress, payload.data(), 1024), NetResult::OK);
    std::vector<uint8_t> bytes;
    cNetAddress source;
    ASSERT_EQ(ReceiveWithin(server, bytes, source), NetResult::OK);
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_TRUE(source.IsSteam());
    EXPECT_EQ(source.steamId, steam_host::UserSteamId());

    // 1025 is one byte more than kNetSteamMaxDatagram. The send itself succeeds, and the receiving
    // side then reports BadProtocol from both Wait and ReceiveFrom.
    ASSERT_EQ(user.SendTo(serverAddress, payload.data(), 1025), NetResult::OK);
    uint32_t flags = kNetWaitReadable;
    EXPECT_EQ(server.Wait(flags, 100), NetResult::BadProtocol);
    uint32_t size = 2048;
    std::vector<uint8_t> buffer(2048);
    EXPECT_EQ(server.ReceiveFrom(buffer.data(), size, &source), NetResult::BadProtocol);
    EXPECT_EQ(size, 0u);
    flags = kNetWaitReadable;
    EXPECT_EQ(server.Wait(flags, 20), NetResult::TimeOut) << "the oversized datagram was consumed";

    user.Close();
    // After Close, sending reports Socket_NotOpen.
    EXPECT_EQ(user.SendTo(serverAddress, payload.data(), 1), NetResult::Socket_NotOpen);
    SteamAPI_Shutdown();
    steam_host::ResetNetworking();
}

TEST_F(NetTransportTest, AddressesComeFromTheSimulatedMachineAndAFailedLookupLeavesLoopback)
{
    // Each StartNetworking call below reads the name variable and the simulated LAN again, so
    // changing either between calls changes what ComputerName and LocalAddressList report.
    setenv("ZARNITH_HOST_NET_COMPUTER_NAME", "GRID", 1);
    sockets_host::cLanSettings lan;
    lan.addresses = {NetIPv4(127, 0, 0, 2), NetIPv4(127, 0, 0, 3)};
    lan.lan = lan.addresses;
    sockets_host::SetLan(lan);
    ASSERT_EQ(StartNetworking(), 0);
    EXPECT_STREQ(ComputerName(), "GRID");
    ASSERT_EQ(LocalAddressList().Count(), 2);
    EXPECT_EQ(LocalAddressList()[1], NetIPv4(127, 0, 0, 3));

    lan.lookupFails = true;
    sockets_host::SetLan(lan);
    ASSERT_EQ(StartNetworking(), 0);
    ASSERT_EQ(LocalAddressList().Count(), 1);
    EXPECT_EQ(LocalAddressList()[0], kLocalhost);

    // An empty name makes ComputerName report the placeholder asserted below. The list keeps only
    // the loopback entry because the failing lookup is still set.
    setenv("ZARNITH_HOST_NET_COMPUTER_NAME", "", 1);
    ASSERT_EQ(StartNetworking(), 0);
    EXPECT_STREQ(ComputerName(), "<undetermined>");
    EXPECT_EQ(LocalAddressList().Count(), 1);
    unsetenv("ZARNITH_HOST_NET_COMPUTER_NAME");
}
