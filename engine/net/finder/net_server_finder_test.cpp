/*
 * Drives a server finder by hand against a simulated LAN and a fake clock. Reply pushes one
 * datagram into the finder and pumps it under its lock. Step pumps it with true. Browse opens one
 * broadcast transport per local address, using the first as the broadcast target and the rest as
 * extra browse sockets. The tests check several behaviours: a ServerInformation is accepted by its
 * protocol identity, records are keyed by IPv4 address and expire 2000 ms after a reply, and new
 * addresses beyond kNetMaxServerRecords are ignored. They also check how ServerBrowse packets
 * leave the finder and how a client hears them.
 */
#include "engine/net/finder/net_server_finder.h"

#include "engine/net/client/net_client.h"
#include "engine/net/finder/net_finder_fixtures.h"
#include "engine/net/handshake/net_scripted_peer.h"
#include "engine/net/transport/net_tuning.h"
#include "host/sockets/simulated_lan.h"

#include <algorithm>
#include <gtest/gtest.h>

using net_script::cScriptedNetwork;
using net_test::gNow;
using Bytes = std::vector<uint8_t>;

namespace {

// The port the finder targets; browse transports bind kPort + 1, which is the source port the
// broadcast test expects.
constexpr uint16_t kPort = 24600;

// A finder driven by hand on the switch, browsing from one transport per local address.
class NetServerFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts at a fake time of 1000 ms, so expiry checks such as gNow + 2000 are
        // exact.
        gNow = 1000;
        // Cleared here and in TearDown, so an identity set by one case never carries into the
        // next.
        NetTuning().ProtocolIdentity.clear();
        // Created through the class registry; the one reference taken by AddRef is given back in
        // TearDown.
        finder = static_cast<cNetServerFinder*>(cClassRecord::CreateInstance(cNetServerFinder::Class(), 12));
        finder->AddRef();
    }
    void TearDown() override
    {
        finder->Release();
        for (cNetTransport* transport : transports)
            delete transport;
        NetTuning().ProtocolIdentity.clear();
        // Undoes any SetLan a test made, so the next test sees the default simulated LAN.
        sockets_host::ResetLan();
    }

    void Browse(const std::vector<uint32_t>& addresses)
    {
        for (uint32_t address : addresses) {
            cNetTransport* transport = new cNetTransport;
            ASSERT_EQ(transport->Open(kNetTransportUdpBroadcast, kPort + 1, address), NetResult::OK);
            // The first transport becomes the broadcast target, and each further local address
            // must be accepted as a browse socket.
            if (transports.empty())
                finder->SetBroadcastTarget(transport, kPort);
            else
                ASSERT_TRUE(finder->AddBrowseSocket(transport, kPort));
            transports.push_back(transport);
        }
    }
    void Reply(const Bytes& datagram, uint32_t ipv4 = NetIPv4(127, 0, 0, 5), uint16_t port = kPort)
    {
        cNetInterface::PushDatagram(finder, static_cast<uint32_t>(datagram.size()), datagram.data(),
                                    MakeNetAddress(ipv4, port));
        cThreadLockGuard guard(finder->lock);
        finder->Pump(false);
    }
    void Step()
    {
        cThreadLockGuard guard(finder->lock);
        finder->Pump(true);
    }

    cScriptedNetwork network;
    cNetServerFinder* finder = nullptr;
    std::vector<cNetTransport*> transports;
};

TEST_F(NetServerFinderTest, RepliesAreReadByTheirProtocolIdentity)
{
    struct Case {
        const char* why;
        Bytes own;
        Bytes datagram;
        bool recorded;
        bool identityDiffers;
    };
    // Identities match on length first: 'Z','X' against 'Z','N' is recorded but marked as
    // differing, while a third byte rejects the reply. A length of 2 with one byte left, a missing
    // length field and packet type 3 are not recorded either.
    const Case cases[] = {
        {"empty identities match", {}, finder_fixtures::EngineInformation({}), true, false},
        {"same identity", {'Z', 'N'}, finder_fixtures::EngineInformation({'Z', 'N'}), true, false},
        {"same length, other bytes", {'Z', 'N'}, finder_fixtures::EngineInformation({'Z', 'X'}), true, true},
        {"other length", {'Z', 'N'}, finder_fixtures::EngineInformation({'Z', 'N', '2'}), false, false},
        {"identity longer than the packet", {'Z', 'N'},
         finder_fixtures::Packet(1, {2, 0, 0, 0, 'Z'}), false, false},
        {"no identity length", {}, finder_fixtures::Packet(1, {}), false, false},
        {"not a ServerInformation", {}, finder_fixtures::Packet(3, {0, 0, 0, 0}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // TearDown then SetUp gives every case a fresh finder and cleared tuning; the fixture's
        // own TearDown still ends the last one.
        TearDown();
        SetUp();
        // Set after SetUp, which clears it.
        NetTuning().ProtocolIdentity = c.own;
        Reply(c.datagram);
        cThreadLockGuard guard(finder->lock);
        ASSERT_EQ(finder->RecordCount(), c.recorded ? 1 : 0);
        EXPECT_EQ(finder->changed, c.recorded);
        if (c.recorded) {
            EXPECT_TRUE(finder->Record(0).valid);
            EXPECT_EQ(finder->Record(0).identityDiffers, c.identityDiffers);
            EXPECT_STREQ(finder->Record(0).text.CStr(), "127.0.0.5");
            EXPECT_EQ(finder->Record(0).expiry, gNow + 2000);
        }
    }
}

TEST_F(NetServerFinderTest, OneRecordPerIPv4AddressTheLaterReplyWinsAndABadReplyInvalidates)
{
    Reply(finder_fixtures::EngineInformation({}), NetIPv4(127, 0, 0, 5), 3000);
    Reply(finder_fixtures::EngineInformation({}), NetIPv4(127, 0, 0, 6), 3000);
    Reply(finder_fixtures::EngineInformation({}), NetIPv4(127, 0, 0, 5), 3001);
    {
        cThreadLockGuard guard(finder->lock);
        ASSERT_EQ(finder->RecordCount(), 2);
        EXPECT_EQ(finder->Record(0).address.port, 3001);
        EXPECT_EQ(finder->Record(1).address.ipv4, NetIPv4(127, 0, 0, 6));
        // Cleared so the last check sees only the effect of the bad reply.
        finder->changed = false;
    }
    Reply(finder_fixtures::EngineInformation({'X'}), NetIPv4(127, 0, 0, 6), 3000);
    cThreadLockGuard guard(finder->lock);
    ASSERT_EQ(finder->RecordCount(), 2);
    EXPECT_FALSE(finder->Record(1).valid);
    EXPECT_TRUE(finder->changed);
}

TEST_F(NetServerFinderTest, ARecordIsDroppedOnTheFirstStepAfterItsLifetime)
{
    Browse({NetIPv4(127, 0, 0, 1)});
    Reply(finder_fixtures::EngineInformation({}));
    {
        cThreadLockGuard guard(finder->lock);
        finder->changed = false;
    }
    // At 1999 ms after the reply the record is still inside its lifetime, so this step must
    // neither drop it nor report a change.
    gNow += 1999;
    Step();
    {
        cThreadLockGuard guard(finder->lock);
        EXPECT_EQ(finder->RecordCount(), 1);
        EXPECT_FALSE(finder->changed);
    }
    // At exactly 2000 ms the next step drops it.
    gNow += 1;
    Step();
    cThreadLockGuard guard(finder->lock);
    EXPECT_EQ(finder->RecordCount(), 0);
    EXPECT_TRUE(finder->changed);
}

TEST_F(NetServerFinderTest, RepliesFromNewAddressesBeyondTheRecordLimitAreDroppedUntilRecordsExpire)
{
    Browse({NetIPv4(127, 0, 0, 1)});
    // One reply more than the limit, each from its own address 10.0.(i >> 8).(i & 255); only the
    // last is ignored.
    for (int32_t i = 0; i <= kNetMaxServerRecords; ++i)
        Reply(finder_fixtures::EngineInformation({}), NetIPv4(10, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)));
    {
        cThreadLockGuard guard(finder->lock);
        EXPECT_EQ(finder->RecordCount(), kNetMaxServerRecords);
    }
    Reply(finder_fixtures::EngineInformation({}), NetIPv4(10, 0, 0, 0));
    // After 2000 ms every record expires on the next step, so a reply from a new address is
    // recorded again.
    gNow += 2000;
    Step();
    Reply(finder_fixtures::EngineInformation({}), NetIPv4(10, 0, 0, 200));
    cThreadLockGuard guard(finder->lock);
    EXPECT_EQ(finder->RecordCount(), 1);
}

TEST_F(NetServerFinderTest, EveryLocalAddressBroadcastsOneServerBrowsePerInterval)
{
    sockets_host::cLanSettings lan;
    lan.addresses = {NetIPv4(127, 0, 0, 1), NetIPv4(127, 0, 0, 2)};
    lan.lan = lan.addresses;
    sockets_host::SetLan(lan);
    cNetTransport server;
    ASSERT_EQ(server.Open(kNetTransportUdp, kPort, NetIPv4(127, 0, 0, 1)), NetResult::OK);
    Browse(lan.addresses);

    std::vector<cNetAddress> sources;
    for (int step = 0; step < 40; ++step) {     // two seconds in worker steps of 50 ms
        Step();
        gNow += 50;
        uint8_t buffer[2048];
        uint32_t size = sizeof buffer;
        cNetAddress source;
        // size is reset before every receive because ReceiveFrom leaves the received length in it,
        // which InitFromDatagram then uses.
        while (server.ReceiveFrom(buffer, size = sizeof buffer, &source) == NetResult::OK) {
            cNetPacketPool pool;
            // Each datagram goes through a throwaway connection so its header is read as a real
            // peer would; a ServerBrowse is a header alone.
            cNetConnection connection(&pool);
            cNetPacket* packet = pool.Acquire();
            ASSERT_EQ(packet->InitFromDatagram(source, buffer, size), NetResult::OK);
            connection.ReceiveDatagram(packet);
            while (!connection.incoming.IsEmpty()) {
                cNetPacket* browse = connection.incoming.PopFront();
                EXPECT_EQ(browse->Type(), static_cast<uint8_t>(NetPacketType::ServerBrowse));
                EXPECT_EQ(browse->Size(), kNetPacketHeaderSize);
                sources.push_back(browse->address);
                pool.Release(browse);
            }
        }
    }
    // Two browses per address over the 2000 ms, four in all, each from port kPort + 1.
    ASSERT_EQ(sources.size(), 4u);
    for (uint32_t address : lan.addresses)
        EXPECT_EQ(std::count(sources.begin(), sources.end(), MakeNetAddress(address, kPort + 1)), 2);
}

}  // namespace

// A client's socket on the game's port hears every other machine's LAN search: that is the
// game's own traffic, not counted as a stranger's datagram; anything else from a stranger is.
TEST_F(NetServerFinderTest, AClientHearsAnotherMachinesSearchWithoutCountingItAStrangers)
{
    sockets_host::cLanSettings lan;
    lan.addresses = {NetIPv4(127, 0, 0, 2)};
    lan.lan = {NetIPv4(127, 0, 0, 1), NetIPv4(127, 0, 0, 2)};
    sockets_host::SetLan(lan);
    Browse(lan.addresses);
    cNetTransport port;
    ASSERT_EQ(port.Open(kNetTransportUdp, kPort, NetIPv4(127, 0, 0, 1)), NetResult::OK);
    auto* client = static_cast<cNetClient*>(cClassRecord::CreateInstance(cNetClient::Class(), 12));
    client->AddRef();
    client->SetTransport(&port, MakeNetAddress(NetIPv4(127, 0, 0, 5), kPort));
    // Takes what reached the client's port; the drops it counted as a stranger's.
    auto strangers = [&] {
        // The first call empties the drop counts, so the second returns only what this batch
        // caused.
        TakeNetDrops();
        uint8_t buffer[2048];
        uint32_t size = sizeof buffer;
        cNetAddress source;
        int32_t received = 0;
        while (port.ReceiveFrom(buffer, size = sizeof buffer, &source) == NetResult::OK) {
            cNetInterface::PushDatagram(client, size, buffer, source);
            ++received;
        }
        EXPECT_EQ(received, 1);
        cThreadLockGuard guard(client->lock);
        client->Pump(false);
        return TakeNetDrops()[size_t(NetDropKind::UnknownSender)];
    };

    Step();     // the ServerBrowse waits for the next step's flush
    gNow += 50;
    Step();
    EXPECT_EQ(strangers(), 0u) << "the search, from the finder's port";
    cNetTransport stranger;
    ASSERT_EQ(stranger.Open(kNetTransportUdp, 0, NetIPv4(127, 0, 0, 2)), NetResult::OK);
    const Bytes data = finder_fixtures::Packet(static_cast<uint8_t>(NetPacketType::Data), {255, 'h', 'i'});
    ASSERT_EQ(stranger.SendTo(MakeNetAddress(NetIPv4(127, 0, 0, 1), kPort), data.data(), static_cast<uint32_t>(data.size())),
              NetResult::OK);
    EXPECT_EQ(strangers(), 1u) << "a Data packet from a stranger";
    stranger.Close();
    client->Release();
    port.Close();
}
