#include "engine/net/transport/net_channel.h"

#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_test_fixtures.h"
#include "engine/net/transport/net_test_link.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

using net_test::cLink;
using net_test::gNow;
using net_test::MakePacket;

namespace {

// Packets of the lossy stream: the sanitizers slow each step a hundredfold, so they check the
// same paths on fewer packets.
#if defined(BRISOLT_SANITIZE) || defined(BRISOLT_TSAN)
constexpr size_t kStreamPackets = 200;
#else
constexpr size_t kStreamPackets = 1000;
#endif

}  // namespace


TEST(NetReliableChannel, SixGoInFlightAndTheSeventhWaitsForAnAcknowledgement)
{
    cLink link(cSwitchSettings{});
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(link.a.reliable->Send(MakePacket(*link.a.reliable, 40, static_cast<uint8_t>(i))), NetResult::OK);
    EXPECT_EQ(link.a.reliable->inFlight.Count(), 6);
    EXPECT_EQ(link.a.reliable->sendQueue.Count(), 1);
    link.Step();    // six sent; b receives and owes an acknowledgement
    EXPECT_EQ(link.a.reliable->sendQueue.Count(), 1) << "no acknowledgement yet";
    link.Step();    // b's acknowledgement group reaches a
    link.Step();    // the freed window takes the seventh
    EXPECT_EQ(link.a.reliable->sendQueue.Count(), 0);
    link.Step();
    link.Step();
    EXPECT_FALSE(link.a.reliable->HasPending());
    int delivered = 0;
    while (cNetPacket* packet = link.b.reliable->PopReceived()) {
        EXPECT_EQ(packet->Sequence(), delivered + 1);
        link.b.pool.Release(packet);
        ++delivered;
    }
    EXPECT_EQ(delivered, 7);
}

TEST(NetReliableChannel, UnacknowledgedPacketsFailTheChannelAt4800OrFromTheQueueAt5200)
{
    struct Case {
        int queuedAhead;    // packets sent before, filling the window
        uint64_t failsAfter;
    };
    const Case cases[] = {{0, 4800}, {6, 5200}};
    for (const Case& c : cases) {
        cSwitchSettings lossy;
        lossy.loss = 1.0;
        cLink link(lossy);
        for (int i = 0; i < c.queuedAhead; ++i)
            link.a.reliable->Send(MakePacket(*link.a.reliable, 30, 0));
        link.a.reliable->Send(MakePacket(*link.a.reliable, 30, 1));
        cNetPacket* watched = c.queuedAhead == 0 ? link.a.reliable->inFlight[0].packet : link.a.reliable->sendQueue.Front();
        uint64_t firstSent = 0;
        uint64_t failedAt = 0;
        int sends = 0;
        for (int step = 0; step < 1000 && failedAt == 0; ++step) {
            if (c.queuedAhead > 0 && step == 1) {
                // The window frees at once for the queued packet: acknowledge the six ahead.
                for (int i = 0; i < c.queuedAhead; ++i)
                    link.a.reliable->Acknowledge(static_cast<uint8_t>(i + 1));
            }
            int before = watched->references;
            NetResult result = link.a.reliable->Update();
            if (watched->references > before) {
                if (sends++ == 0)
                    firstSent = gNow;
            }
            link.a.connection.Flush();
            if (result == NetResult::Failed)
                failedAt = gNow;
            gNow += 50;
        }
        EXPECT_EQ(failedAt - firstSent, c.failsAfter) << c.queuedAhead << " ahead";
        EXPECT_EQ(sends, c.queuedAhead == 0 ? 12 : 13);
    }
}

TEST(NetReliableChannel, SequencesAroundTheWrapAreOrderedAndDuplicatesDropped)
{
    cLink link(cSwitchSettings{});
    cNetReliableChannel& channel = *link.b.reliable;
    auto deliver = [&](uint8_t sequence) {
        cNetPacket* packet = link.b.pool.Acquire();
        packet->WriteHeader(22, 0, sequence);
        packet->readPosition = 12;
        return channel.Receive(packet);
    };
    auto received = [&] {
        std::vector<int> sequences;
        while (cNetPacket* packet = channel.PopReceived()) {
            sequences.push_back(packet->Sequence());
            link.b.pool.Release(packet);
        }
        return sequences;
    };
    channel.expected = 250;
    for (int s = 250; s <= 255; ++s)
        deliver(static_cast<uint8_t>(s));
    EXPECT_EQ(received(), (std::vector<int>{250, 251, 252, 253, 254, 255}));

    channel.expected = 253;
    deliver(2);
    EXPECT_EQ(received(), std::vector<int>{}) << "distance 5: held";
    deliver(252);
    EXPECT_EQ(received(), std::vector<int>{}) << "distance 255: a duplicate";
    deliver(1);
    deliver(1);
    for (int s : {253, 254, 255, 0})
        deliver(static_cast<uint8_t>(s));
    EXPECT_EQ(received(), (std::vector<int>{253, 254, 255, 0, 1, 2}));
    EXPECT_EQ(channel.expected, 3u);
    EXPECT_EQ(channel.reorder.Count(), 0);
}

// A packet that takes a sequence already delivered (or held ahead) is the same packet sent
// again when its checksum matches; otherwise one of the two was forged with the other's sequence,
// and both are delivered, the second out of order, once. Packets from no conversation the
// channel holds are counted.
TEST(NetReliableChannel, ASequenceTakenTwiceDeliversBothPacketsOnceAndStrangersAreCounted)
{
    struct Arrival {
        uint8_t type;
        uint8_t sequence;
        char payload;
    };
    struct Case {
        const char* what;
        std::vector<Arrival> arrivals;
        std::string delivered;      // the payloads, in delivery order
        uint32_t outOfWindow;
        NetResult last;
    };
    constexpr uint8_t kData = static_cast<uint8_t>(NetPacketType::Data);
    constexpr uint8_t kBlock = static_cast<uint8_t>(NetPacketType::Fragment_Block);
    const Case cases[] = {
        {"a resend of the last delivered", {{kData, 1, 'a'}, {kData, 1, 'a'}}, "a", 0, NetResult::OK},
        {"a rival of the last delivered, then a third", {{kData, 1, 'f'}, {kData, 1, 'g'}, {kData, 1, 'h'}}, "fg", 0,
         NetResult::OK},
        {"a rival held ahead behind its twin, and a resend of the twin",
         {{kData, 2, 'f'}, {kData, 2, 'g'}, {kData, 2, 'f'}, {kData, 1, 'a'}, {kData, 3, 'b'}}, "afgb", 0,
         NetResult::OK},
        {"a sequence lately before the start, never delivered", {{kData, 255, 'x'}}, "", 0, NetResult::OK},
        {"a sequence far outside the window", {{kData, 100, 'x'}, {kData, 1, 'a'}}, "a", 1, NetResult::OK},
        {"a rival fragment", {{kData, 1, 'a'}, {kBlock, 1, 'x'}}, "a", 0, NetResult::BadProtocol},
    };
    for (const Case& c : cases) {
        cLink link(cSwitchSettings{});
        cNetReliableChannel& channel = *link.b.reliable;
        TakeNetDrops();
        NetResult last = NetResult::OK;
        for (const Arrival& arrival : c.arrivals) {
            cNetPacket* packet = link.b.pool.Acquire();
            packet->WriteHeader(arrival.type, 0, arrival.sequence);
            packet->WriteBytes(&arrival.payload, 1);
            packet->Finalize();
            packet->readPosition = kNetPacketHeaderSize;
            last = channel.Receive(packet);
        }
        std::string delivered;
        while (cNetPacket* packet = channel.PopReceived()) {
            delivered += static_cast<char>(packet->bytes[kNetPacketHeaderSize]);
            link.b.pool.Release(packet);
        }
        EXPECT_EQ(delivered, c.delivered) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::OutOfWindow)], c.outOfWindow) << c.what;
        EXPECT_EQ(link.b.pool.InUseCount(), 0) << c.what << ": every packet went back";
    }
}

TEST(NetReliableChannel, AThousandPacketsArriveWholeInOrderAndOnceUnderLossDuplicationAndReordering)
{
    for (uint32_t seed : {1u, 7u, 42u}) {
        cSwitchSettings settings;
        settings.seed = seed;
        settings.loss = 0.1;
        settings.duplication = 0.1;
        settings.reordering = 0.1;
        settings.delay = 5;
        cLink link(settings);
        std::mt19937 sizes(seed);
        std::vector<uint32_t> sent;
        std::vector<uint32_t> arrived;
        for (int step = 0; step < 20000 && arrived.size() < kStreamPackets; ++step) {
            while (sent.size() < kStreamPackets && link.a.reliable->sendQueue.Count() < 4) {
                auto size = static_cast<uint32_t>(std::uniform_int_distribution<int>(16, 5000)(sizes));
                link.a.reliable->Send(MakePacket(*link.a.reliable, size, static_cast<uint8_t>(sent.size())));
                sent.push_back(size);
            }
            link.Step();
            while (cNetPacket* packet = link.b.reliable->PopReceived()) {
                size_t index = arrived.size();
                ASSERT_LT(index, sent.size());
                EXPECT_EQ(packet->Size(), sent[index]) << "seed " << seed << " packet " << index;
                EXPECT_EQ(packet->bytes[12], static_cast<uint8_t>(index)) << "in order";
                EXPECT_EQ(packet->bytes[packet->Size() - 1],
                          static_cast<uint8_t>(index + packet->Size() - 13)) << "whole";
                arrived.push_back(packet->Size());
                link.b.pool.Release(packet);
            }
        }
        EXPECT_EQ(arrived.size(), kStreamPackets) << "seed " << seed;
        EXPECT_TRUE(link.a.failures.empty()) << "seed " << seed;
        for (const cSwitchRecord& record : link.network.Log())
            EXPECT_LE(record.bytes.size(), 1024u) << "every datagram within MaxDatagramSize";
    }
}

TEST(NetReliableChannel, FragmentPiecesFitADatagramWithTheirGroup)
{
    struct Case {
        uint32_t size;
        uint32_t count;
        uint32_t piece;
    };
    const Case cases[] = {
        {1025, 2, 514},     // head: size field and 514 bytes, tail 511
        {1006 * 2, 3, 672},
        {65536, 67, 978},   // one piece more than the plain division, so the head fits
    };
    for (const Case& c : cases) {
        cNetFragmentPlan plan = PlanFragments(c.size, 1024);
        EXPECT_EQ(plan.count, c.count) << c.size;
        EXPECT_EQ(plan.piece, c.piece) << c.size;
        uint32_t tail = c.size - (plan.count - 1) * plan.piece;
        EXPECT_LE(12 + 4 + plan.piece + 18, 1024u);
        EXPECT_LE(12 + tail + 18, 1024u);
    }
}

TEST(NetReliableChannel, BadFragmentOrderIsBadProtocolAndResetStartsAtOne)
{
    cLink link(cSwitchSettings{});
    cNetPacket* block = link.b.pool.Acquire();
    block->WriteHeader(13, 0, 1);
    block->readPosition = 12;
    EXPECT_EQ(link.b.reliable->Receive(block), NetResult::BadProtocol);

    cNetPacket* head = link.b.pool.Acquire();
    head->WriteHeader(12, 0, 2);
    head->WriteU32(1u << 30);
    head->readPosition = 12;
    EXPECT_EQ(link.b.reliable->Receive(head), NetResult::BadProtocol) << "total above the limit";
    EXPECT_EQ(link.b.reliable->reassembly, nullptr) << "nothing half-made is left running";

    link.a.reliable->NewPacket(22);
    link.a.reliable->Reset();
    cNetPacket* next = link.a.reliable->NewPacket(22);
    EXPECT_EQ(next->Sequence(), 1);
    link.a.pool.Release(next);
    EXPECT_EQ(link.b.pool.InUseCount(), 0) << "every refused packet went back";
}

TEST(NetReliableChannel, AReassemblyThatStallsIsDroppedAtTheResendTimeOut)
{
    cLink link(cSwitchSettings{});
    cNetReliableChannel& sender = *link.a.reliable;
    cNetPacket* head = sender.NewPacket(static_cast<uint8_t>(NetPacketType::Fragment_Head));
    head->WriteU32(60000);
    head->WriteBytes(std::vector<uint8_t>(900, 7).data(), 900);
    sender.QueueForSend(head);
    link.Step();
    ASSERT_NE(link.b.reliable->reassembly, nullptr);
    uint64_t started = gNow;
    while (link.b.reliable->reassembly != nullptr && gNow - started < 10000)
        link.Step();
    EXPECT_EQ(link.b.reliable->reassembly, nullptr);
    EXPECT_GE(gNow - started, sender.tries * sender.resendInterval);
    EXPECT_LE(gNow - started, sender.tries * sender.resendInterval + 20);
    EXPECT_EQ(link.b.pool.InUseCount(), 0) << "its buffer went back";
}

TEST(NetChannel, TheReceivedRingIsBoundedUnreliableDropsTheOldestReliableRefuses)
{
    cLink link(cSwitchSettings{});
    auto fill = [&](cNetChannel& channel, uint8_t sequence) {
        cNetPacket* packet = link.b.pool.Acquire();
        packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), channel.id, sequence);
        packet->WriteBytes(std::vector<uint8_t>(60000, sequence).data(), 60000);
        packet->readPosition = kNetPacketHeaderSize;
        return channel.Receive(packet);
    };
    TakeNetDrops();
    for (uint8_t i = 0; i < 40; ++i)
        ASSERT_EQ(fill(*link.b.unreliable, i), NetResult::OK);
    EXPECT_LE(link.b.unreliable->receivedBytes, kNetChannelReceiveLimit);
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Oversized)], 40u - link.b.unreliable->received.Count())
        << "each dropped packet counted";
    EXPECT_EQ(link.b.unreliable->PeekReceived()->bytes[kNetPacketHeaderSize], 40 - link.b.unreliable->received.Count())
        << "the newest are kept";

    NetResult last = NetResult::OK;
    for (uint8_t i = 1; i <= 40 && last == NetResult::OK; ++i)
        last = fill(*link.b.reliable, i);
    EXPECT_EQ(last, NetResult::BufferOverflow);
    EXPECT_LE(link.b.reliable->receivedBytes, kNetChannelReceiveLimit);
    EXPECT_EQ(link.b.reliable->PeekReceived()->Sequence(), 1) << "nothing delivered is dropped";
}

TEST(NetChannelSet, BindingAndRoutingErrors)
{
    cLink link(cSwitchSettings{});
    auto* extra = new cNetChannel();
    EXPECT_EQ(link.a.set.AddChannel(0, extra), NetResult::BadID) << "id taken";
    EXPECT_EQ(extra->Bind(255, &link.a.set), NetResult::BadID);
    EXPECT_EQ(extra->Bind(3, nullptr), NetResult::BadPointer);
    EXPECT_EQ(link.a.set.AddChannel(3, extra), NetResult::OK);
    EXPECT_EQ(extra->Bind(4, &link.a.set), NetResult::Failed) << "already bound";

    cNetPacket* stray = link.a.pool.Acquire();
    stray->WriteHeader(22, 9, 1);
    EXPECT_EQ(link.a.set.Dispatch(stray), NetResult::BadID);
    link.a.set.enabled = false;
    cNetPacket* refused = link.a.pool.Acquire();
    refused->WriteHeader(22, 2, 1);
    EXPECT_EQ(link.a.set.Dispatch(refused), NetResult::Packet_Rejected);
    EXPECT_EQ(link.a.pool.InUseCount(), 0);
}

TEST(NetReliableChannel, AfterWarmUpAThousandPacketsTakeNothingNewFromThePools)
{
    cLink link(cSwitchSettings{});
    auto stream = [&link](int count) {
        int arrived = 0;
        int sent = 0;
        for (int step = 0; step < 10 * count && arrived < count; ++step) {
            while (sent < count && link.a.reliable->sendQueue.Count() < 4) {
                link.a.reliable->Send(MakePacket(*link.a.reliable, sent % 3 == 0 ? 2500 : 100, 0));
                link.a.unreliable->Send(MakePacket(*link.a.unreliable, 60, 0));
                ++sent;
            }
            link.Step();
            while (cNetPacket* packet = link.b.reliable->PopReceived()) {
                link.b.pool.Release(packet);
                ++arrived;
            }
            while (cNetPacket* packet = link.b.unreliable->PopReceived())
                link.b.pool.Release(packet);
        }
        return arrived;
    };
    ASSERT_EQ(stream(200), 200);
    int32_t createdA = link.a.pool.CreatedCount();
    int32_t createdB = link.b.pool.CreatedCount();
    ASSERT_EQ(stream(1000), 1000);
    EXPECT_EQ(link.a.pool.CreatedCount(), createdA);
    EXPECT_EQ(link.b.pool.CreatedCount(), createdB);
}

TEST(NetReliableChannel, ALargePacketLeavesAsTheFragmentsOfTheFixture)
{
    cLink link(cSwitchSettings{});
    auto* channel = new cNetReliableChannel();
    ASSERT_EQ(link.a.set.AddChannel(1, channel), NetResult::OK);
    channel->nextSequence = 4;
    std::vector<uint8_t> whole = net_fixtures::LargeData(1025);
    cNetPacket* packet = channel->NewPacket(22);
    packet->WriteBytes(whole.data() + 12, 1025 - 12);
    ASSERT_EQ(channel->Send(packet), NetResult::OK);
    ASSERT_EQ(channel->inFlight.Count(), 2);
    link.a.Update();    // sends both, finalising each
    const std::vector<uint8_t> expected[2] = {net_fixtures::Fragment(12, 4, 1025, whole, 0, 514),
                                              net_fixtures::Fragment(14, 5, 0, whole, 514, 511)};
    for (int i = 0; i < 2; ++i) {
        const cNetPacket& fragment = *channel->inFlight[i].packet;
        EXPECT_EQ(std::vector<uint8_t>(fragment.bytes.GetData(), fragment.bytes.GetData() + fragment.Size()), expected[i])
            << (i == 0 ? "head: size, then the first 514 bytes" : "tail: the other 511");
    }
    auto* receiver = new cNetReliableChannel();
    receiver->expected = 4;
    link.b.set.AddChannel(1, receiver);
    link.b.Receive();
    cNetPacket* rebuilt = link.b.set.FindChannel(1)->PopReceived();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(rebuilt->bytes.GetData(), rebuilt->bytes.GetData() + rebuilt->Size()), whole);
    link.b.pool.Release(rebuilt);
}

TEST(NetReliableChannel, APacketThatMayNotWaitLeavesAtOnceAndIsAcknowledged)
{
    cLink link(cSwitchSettings{});
    cNetPacket* urgent = MakePacket(*link.a.reliable, 40, 9);
    urgent->bytes[0] = kNetPacketHeaderSize - 2;    // length written before the payload
    ASSERT_EQ(link.a.reliable->Send(urgent), NetResult::OK);
    link.a.reliable->Update();
    EXPECT_EQ(link.network.Log().size(), 1u) << "sent by the update, before any flush";
    for (int step = 0; step < 600 && link.a.reliable->HasPending(); ++step)
        link.Step();
    EXPECT_FALSE(link.a.reliable->HasPending()) << "acknowledged";
    EXPECT_TRUE(link.a.failures.empty());
    int delivered = 0;
    while (cNetPacket* packet = link.b.reliable->PopReceived()) {
        EXPECT_EQ(packet->bytes[12], 9);
        link.b.pool.Release(packet);
        ++delivered;
    }
    EXPECT_EQ(delivered, 1);
}
