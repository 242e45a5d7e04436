/*
 * Tests cNetConnection through a cLink whose datagrams cross a cDatagramSwitch that logs them,
 * with gNow as the clock the tests advance. The checks pin the packing arithmetic at a 1024-byte
 * datagram, the refusal of packets too large to travel, surplus acknowledgement groups, settling
 * and round-trip measurement, the bytes of an acknowledgement-only group and group-number wrap.
 * The remaining tests feed hand-built or fixture datagrams to ReceiveDatagram to check unpacking,
 * sender filtering, drop counting and the broadcast exception. Each case builds its own link, but
 * gNow keeps advancing across cases.
 */
#include "engine/net/transport/net_connection.h"

#include "engine/net/transport/net_drop_counts.h"

#include "engine/net/transport/net_test_fixtures.h"
#include "engine/net/transport/net_test_link.h"

#include <cstring>
#include <gtest/gtest.h>

using net_test::cLink;
using net_test::gNow;
using net_test::MakePacket;

namespace {

// Sizes of the datagrams the switch carried, from `from` on.
std::vector<size_t> DatagramSizes(const cDatagramSwitch& network, size_t from = 0)
{
    // Copies the whole log; sizes come out in send order.
    std::vector<size_t> sizes;
    std::vector<cSwitchRecord> log = network.Log();
    for (size_t i = from; i < log.size(); ++i)
        sizes.push_back(log[i].bytes.size());
    return sizes;
}

// Sends a group that asks for an acknowledgement from a to b and lets b read it.
void SendReliableGroup(cLink& link)
{
    // A reliable groupable packet waits in pending. Flush sends it in a group that asks for an
    // acknowledgement, leaving the one record the callers check.
    cNetPacket* packet = MakePacket(*link.a.unreliable, 20, 0);
    packet->flags |= kNetPacketReliable;
    link.a.connection.Send(packet);
    link.a.connection.Flush();
    link.b.Receive();
}

cNetPacket* Datagram(cLink& link, const std::vector<uint8_t>& bytes, const cNetAddress& source)
{
    // The caller picks the source, so a datagram can pose as the peer or as a stranger.
    cNetPacket* packet = link.a.pool.Acquire();
    packet->InitFromDatagram(source, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return packet;
}

}  // namespace

TEST(NetConnection, PendingPacketsAreGroupedAgainstTheBudget)
{
    struct Case {
        std::vector<uint32_t> sizes;
        std::vector<size_t> datagrams;
        const char* why;
    };
    // Each group datagram is 16 bytes plus, per packet, 2 size bytes and the packet itself: 600
    // alone gives 618, two of 400 give 820, and 1006 alone fills 1024. The 1010 budget refuses 600
    // after 600 (602 + 604).
    const Case cases[] = {
        {{600, 600}, {18 + 600, 18 + 600}, "600 + 2 + 604 exceeds 1,010: two groups"},
        {{400, 400}, {16 + 402 + 402}, "two of 400 share one group"},
        {{1000, 100, 100}, {18 + 1000, 16 + 102 + 102}, "one over the budget goes alone, the others pair up"},
        {{1006}, {1024}, "the largest packet fills a datagram alone"},
    };
    for (const Case& c : cases) {
        cLink link(cSwitchSettings{});
        for (uint32_t size : c.sizes)
            ASSERT_EQ(link.a.connection.Send(MakePacket(*link.a.unreliable, size, 0)), NetResult::OK);
        EXPECT_EQ(link.a.connection.Flush(), NetResult::OK);
        EXPECT_EQ(DatagramSizes(link.network), c.datagrams) << c.why;
        link.b.Receive();
        int32_t received = 0;
        // However the packets were grouped, every one sent must come out on the other side.
        while (cNetPacket* packet = link.b.unreliable->PopReceived()) {
            link.b.pool.Release(packet);
            ++received;
        }
        EXPECT_EQ(received, static_cast<int32_t>(c.sizes.size())) << c.why;
    }
}

TEST(NetConnection, PacketsThatCouldNotTravelAreRefused)
{
    cLink link(cSwitchSettings{});
    // 1007 is one byte over NetLargestGroupedPacket for a 1024-byte datagram, and the refusal
    // reaches the caller through the channel.
    EXPECT_EQ(link.a.unreliable->Send(MakePacket(*link.a.unreliable, 1007, 0)), NetResult::BufferOverflow);
    cNetPacket* early = MakePacket(*link.a.unreliable, 1025, 0);
    early->bytes[0] = 1;    // length written early: a datagram of its own
    // A packet sent raw is limited by the datagram itself, 1024 bytes, so 1025 is refused.
    EXPECT_EQ(link.a.connection.Send(early), NetResult::BufferOverflow);
    // Both refused packets went back to the pool, and nothing reached the network.
    EXPECT_EQ(link.a.pool.InUseCount(), 0);
    EXPECT_TRUE(link.network.Log().empty());
}

TEST(NetConnection, SurplusAcknowledgementsGoInAFurtherGroup)
{
    cLink link(cSwitchSettings{});
    // 1500 owed acknowledgements, more than one group can carry.
    ASSERT_TRUE(link.a.connection.acknowledgementsToSend.Resize(1500));
    std::memset(link.a.connection.acknowledgementsToSend.GetData(), 0, 1500);
    link.a.connection.Send(MakePacket(*link.a.unreliable, 1000, 0));
    link.a.connection.Flush();
    // Traced: 1024 - 16 - 2 - 1000 = 6 ride with the packet, 1008 fill a second group, and 486
    // remain for a third group of 502 bytes.
    std::vector<size_t> sizes = DatagramSizes(link.network);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 1024u) << "the packet and the 6 acknowledgements that fit beside it";
    EXPECT_EQ(sizes[1], 1024u) << "1,008 more";
    EXPECT_EQ(sizes[2], 16u + 1500 - 6 - 1008) << "the rest";
}

TEST(NetConnection, AcknowledgementsSettleOnceWithinTheirLifetimeAndMeasureTheRoundTrip)
{
    struct Case {
        uint64_t delay;
        int repeats;
        int32_t recordsLeft;
        uint32_t roundTrip;
        const char* why;
    };
    // roundTrip starts at 50. A 100 ms delay gives (3 * 100 + 7 * 50) / 10 = 65; a second copy
    // finds no record; at 1000 ms the Flush before the acknowledgement drops the record, so
    // roundTrip stays 50.
    const Case cases[] = {
        {100, 1, 0, (3 * 100 + 7 * 50) / 10, "settled: round trip 65"},
        {100, 2, 0, (3 * 100 + 7 * 50) / 10, "the same acknowledgement twice settles once"},
        {1000, 1, 0, 50, "expired at 1,000 ms: dropped, the late acknowledgement ignored"},
    };
    for (const Case& c : cases) {
        cLink link(cSwitchSettings{});
        SendReliableGroup(link);
        ASSERT_EQ(link.a.connection.ackRecords.Count(), 1);
        gNow += c.delay;
        // This Flush is what drops an expired record, and it runs before the acknowledgement
        // arrives.
        link.a.connection.Flush();
        for (int i = 0; i < c.repeats; ++i) {
            // The acknowledgement is written by hand as group 0, the first number the sending side
            // used.
            link.b.connection.acknowledgementsToSend.Resize(1);
            link.b.connection.acknowledgementsToSend[0] = 0;
            link.b.connection.Flush();
            link.a.Receive();
        }
        EXPECT_EQ(link.a.connection.ackRecords.Count(), c.recordsLeft) << c.why;
        EXPECT_EQ(link.a.connection.roundTrip, c.roundTrip) << c.why;
    }
}

TEST(NetConnection, AReliableGroupIsAcknowledgedWithinOneStepEvenWithoutPackets)
{
    cLink link(cSwitchSettings{});
    // A hand-built group with flag 1 and number 42 that carries no acknowledgements and no
    // packets.
    cNetPacket* empty = link.b.pool.Acquire();
    empty->WriteHeader(11, 1, 42);
    empty->WriteU16(0);
    empty->WriteU16(0);
    empty->Finalize();
    link.b.connection.SendRaw(empty);
    link.a.Receive();
    // Receiving it owes 42 back, and Flush must send that in one acknowledgement-only group even
    // with nothing pending.
    size_t before = link.network.Log().size();
    link.a.connection.Flush();
    std::vector<cSwitchRecord> log = link.network.Log();
    ASSERT_EQ(log.size(), before + 1) << "an acknowledgement-only group";
    const std::vector<uint8_t>& group = log.back().bytes;
    // Bytes the test does not pin are copied from the datagram itself. The tail is acknowledgement
    // count 1, the byte 42 and packet count 0.
    EXPECT_EQ(group, (std::vector<uint8_t>{group[0], group[1], 11, 0, 0, 0, 0, 0, group[8], group[9], group[10],
                                           group[11], 1, 0, 42, 0, 0}));
}

TEST(NetConnection, GroupNumbersWrapFrom255To0)
{
    cLink link(cSwitchSettings{});
    // Byte 4 of each datagram holds the group number; the uint8 counter wraps from 255 to 0.
    link.a.connection.groupNumber = 255;
    link.a.connection.Send(MakePacket(*link.a.unreliable, 20, 0));
    link.a.connection.Flush();
    link.a.connection.Send(MakePacket(*link.a.unreliable, 20, 0));
    link.a.connection.Flush();
    std::vector<cSwitchRecord> log = link.network.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].bytes[4], 255);
    EXPECT_EQ(log[1].bytes[4], 0);
}

TEST(NetConnection, GroupFixtureDeliversItsPacketsAndSettlesItsAcknowledgements)
{
    cLink link(cSwitchSettings{});
    // Records for groups 5, 9 and 0 wait. The fixture acknowledges 5 and 9, asks for its own
    // acknowledgement as group 3 and carries two packets.
    for (uint8_t number : {5, 9, 0}) {
        auto* record = new cNetAckRecord();
        record->group = number;
        record->expiry = gNow + kNetAckLifetime;
        link.a.connection.ackRecords.PushBack(record);
    }
    link.a.connection.ReceiveDatagram(Datagram(link, net_fixtures::Group(), cLink::AddressOf(link.b)));
    ASSERT_EQ(link.a.connection.incoming.Count(), 2);
    EXPECT_EQ(link.a.connection.incoming[0]->Type(), 15);
    EXPECT_EQ(link.a.connection.incoming[1]->Type(), 22);
    EXPECT_EQ(link.a.connection.incoming[1]->Remaining(), 2u);
    ASSERT_EQ(link.a.connection.ackRecords.Count(), 1) << "5 and 9 settled";
    EXPECT_EQ(link.a.connection.ackRecords[0]->group, 0);
    ASSERT_EQ(link.a.connection.acknowledgementsToSend.GetLength(), 1u);
    EXPECT_EQ(link.a.connection.acknowledgementsToSend[0], 3) << "group 3 asked for an acknowledgement";
}

TEST(NetConnection, StrangersAndTruncatedListsSettleNothingTheyShouldNot)
{
    struct Case {
        std::vector<uint8_t> group;
        cNetAddress source;
        int32_t recordsLeft;
        NetDropKind dropped;    // Count: none
        const char* why;
    };
    // An address other than the peer's, so Hears rejects it.
    cNetAddress stranger = MakeNetAddress(NetIPv4(127, 0, 0, 9), 4000);
    // Acknowledges group 5 (first byte) and claims a second that is cut off.
    std::vector<uint8_t> truncated =
        net_fixtures::Sealed({0x0F, 0x00, 0x0B, 0x00, 0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x02, 0x00, 0x05});
    std::vector<uint8_t> plain =
        net_fixtures::Sealed({0x0F, 0x00, 0x0B, 0x00, 0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0, 0});
    std::vector<uint8_t> corrupt = plain;
    corrupt.back() ^= 1;
    // Another machine's LAN search, as its finder's flush sends it: a group of one ServerBrowse.
    std::vector<uint8_t> search = {0x1C, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x00};
    std::vector<uint8_t> browse = net_fixtures::Sealed({0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0});
    search.insert(search.end(), browse.begin(), browse.end());
    search = net_fixtures::Sealed(search);
    // Two records, 5 and 0, wait in each case; recordsLeft 1 means exactly one settled.
    const Case cases[] = {
        {plain, stranger, 2, NetDropKind::UnknownSender, "a stranger's acknowledgement of group 0 is dropped on arrival"},
        {search, stranger, 2, NetDropKind::Count, "another machine's LAN search is dropped uncounted"},
        {truncated, {}, 1, NetDropKind::Count, "the truncated list settles 5 and ends: group 0 stays"},
        {plain, {}, 1, NetDropKind::Count, "group 0 from the peer settles"},
        {corrupt, {}, 2, NetDropKind::BadCRC, "a bad checksum drops the datagram"},
    };
    for (const Case& c : cases) {
        cLink link(cSwitchSettings{});
        for (uint8_t number : {5, 0}) {
            auto* record = new cNetAckRecord();
            record->group = number;
            record->expiry = gNow + kNetAckLifetime;
            link.a.connection.ackRecords.PushBack(record);
        }
        // A default source (IPv4 0) means the datagram comes from the peer.
        cNetAddress source = c.source.ipv4 != 0 ? c.source : cLink::AddressOf(link.b);
        // Clears the counters so that only this datagram's drops are compared.
        TakeNetDrops();
        link.a.connection.ReceiveDatagram(Datagram(link, c.group, source));
        EXPECT_EQ(link.a.connection.ackRecords.Count(), c.recordsLeft) << c.why;
        EXPECT_EQ(link.a.pool.InUseCount(), 0) << c.why;
        NetDropCounts expected{};
        // NetDropKind::Count marks a case in which no drop may be counted.
        if (c.dropped != NetDropKind::Count)
            expected[size_t(c.dropped)] = 1;
        EXPECT_EQ(TakeNetDrops(), expected) << c.why << ": counted as dropped";
    }
}

TEST(NetConnection, AConnectionToTheBroadcastAddressHearsEverySender)
{
    cLink link(cSwitchSettings{});
    // The broadcast exception needs a transport that is not Steam.
    cNetTransport browse;
    ASSERT_EQ(browse.Open(kNetTransportUdpBroadcast, 0, 0), NetResult::OK);
    cNetConnection finder(&link.a.pool);
    finder.transport = &browse;
    finder.peerAddress = MakeNetAddress(cNetAddress::kAllOnes, link.b.transport.port);

    // A server's ServerInformation reply comes from the server's own address, in a group.
    cNetPacket* reply = link.b.pool.Acquire();
    reply->WriteHeader(1, 0, 0);
    link.b.connection.Send(reply);
    // The peer is set after Send but before Flush, so the group goes there; the test then hands
    // the logged bytes to the finder directly.
    link.b.connection.peerAddress = MakeNetAddress(NetIPv4(127, 0, 0, 1), browse.port);
    link.b.connection.Flush();
    std::vector<cSwitchRecord> log = link.network.Log();
    ASSERT_EQ(log.size(), 1u);
    // The source is the server's own address, not the all-ones peer, yet the finder takes it.
    finder.ReceiveDatagram(Datagram(link, log[0].bytes, cLink::AddressOf(link.b)));
    ASSERT_EQ(finder.incoming.Count(), 1) << "every server answers a broadcast";
    EXPECT_EQ(finder.incoming[0]->Type(), 1);
    browse.Close();
}
