/*
 * Tests the reliable and unreliable channels and the channel set over cLink, a pair of connected
 * ends a and b joined by a simulated network whose settings control loss, duplication, reordering
 * and delay. Most tests send on a's reliable channel and call link.Step to move datagrams and
 * acknowledgements. They then pop b's received packets in order and release each one to b's pool,
 * so the pool's in-use count ends at zero when nothing leaked. Other tests feed hand-built packets
 * straight into Receive, or drive Update while advancing the shared clock gNow by hand. Drop and
 * fragment counters are read with TakeNetDrops and TakeNetFragmentCounts, which are also called
 * first to discard earlier counts.
 */
#include "engine/net/transport/net_channel.h"

#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_fragment_count.h"
#include "engine/net/transport/net_test_fixtures.h"
#include "engine/net/transport/net_test_link.h"

#include <algorithm>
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
// Serves both as the number of packets sent and as the number that must arrive in the lossy-stream
// test.
constexpr size_t kStreamPackets = 1000;
#endif

}  // namespace


TEST(NetReliableChannel, SixGoInFlightAndTheSeventhWaitsForAnAcknowledgement)
{
    cLink link(cSwitchSettings{});
    // Seven small packets: six fill the in-flight window, and the seventh stays queued until an
    // acknowledgement frees a slot.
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
    // Sequences start at 1, so the nth packet delivered carries sequence n.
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
    // Times are measured from the watched packet's first send. It fails after 4800 ms and 12 sends
    // when it goes out at once, and after 5200 ms and 13 sends when it first waits in the queue
    // behind six.
    const Case cases[] = {{0, 4800}, {6, 5200}};
    for (const Case& c : cases) {
        cSwitchSettings lossy;
        lossy.loss = 1.0;
        cLink link(lossy);
        for (int i = 0; i < c.queuedAhead; ++i)
            link.a.reliable->Send(MakePacket(*link.a.reliable, 30, 0));
        link.a.reliable->Send(MakePacket(*link.a.reliable, 30, 1));
        // The watched packet is the only one in flight, or else the seventh, which is still at the
        // front of the queue.
        cNetPacket* watched = c.queuedAhead == 0 ? link.a.reliable->inFlight[0].packet : link.a.reliable->sendQueue.Front();
        uint64_t firstSent = 0;
        uint64_t failedAt = 0;
        int sends = 0;
        for (int step = 0; step < 1000 && failedAt == 0; ++step) {
            // Sequences 1 to 6 belong to the packets ahead. Acknowledging them on step 1 lets this
            // step's Update put the watched packet in flight.
            if (c.queuedAhead > 0 && step == 1) {
                // The window frees at once for the queued packet: acknowledge the six ahead.
                for (int i = 0; i < c.queuedAhead; ++i)
                    link.a.reliable->Acknowledge(static_cast<uint8_t>(i + 1));
            }
            // Each send takes a reference on the packet, so a rise across Update counts as one
            // send.
            int before = watched->references;
            NetResult result = link.a.reliable->Update();
            if (watched->references > before) {
                if (sends++ == 0)
                    firstSent = gNow;
            }
            // With loss 1.0 the flushed datagrams never arrive, so no acknowledgement ever comes.
            link.a.connection.Flush();
            if (result == NetResult::Failed)
                failedAt = gNow;
            // Each step is 50 ms. After at most 1000 steps, 50000 ms, the loop gives up with
            // failedAt still 0.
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
    // Hands channel 0 an empty packet of the given sequence, bypassing the network.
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
    // expected is the next sequence to deliver; setting it directly places the test just before
    // the wrap.
    channel.expected = 250;
    for (int s = 250; s <= 255; ++s)
        deliver(static_cast<uint8_t>(s));
    EXPECT_EQ(received(), (std::vector<int>{250, 251, 252, 253, 254, 255}));

    channel.expected = 253;
    // From 253 the steps to 2 are 254, 255, 0, 1 and 2, a distance of 5, so the packet is held
    // ahead.
    deliver(2);
    EXPECT_EQ(received(), std::vector<int>{}) << "distance 5: held";
    // 252 is one behind 253, a distance of 255 modulo 256, and is read as a sequence already
    // delivered.
    deliver(252);
    EXPECT_EQ(received(), std::vector<int>{}) << "distance 255: a duplicate";
    deliver(1);
    // The second 1 repeats a packet already held and is dropped.
    deliver(1);
    // 253 to 0 fill the gap, then the held 1 and 2 follow, so delivery crosses from 255 to 0 in
    // order.
    for (int s : {253, 254, 255, 0})
        deliver(static_cast<uint8_t>(s));
    EXPECT_EQ(received(), (std::vector<int>{253, 254, 255, 0, 1, 2}));
    EXPECT_EQ(channel.expected, 3u);
    EXPECT_EQ(channel.reorder.Count(), 0);
}

// A packet that takes a sequence already delivered (or held ahead) is the same packet sent
// again when its checksum matches one delivered (or held) on it; otherwise packets were forged
// with the sequence, and each is delivered, out of order, once, up to kNetPacketsPerSequence of
// them, whichever comes first, the genuine one or a forged one. Packets beyond that limit, and
// packets from no conversation the channel holds, are counted.
namespace {

// One hand-built arrival; packets of one sequence differ only in their payload byte.
struct cRivalArrival {
    uint8_t type;
    uint8_t sequence;
    char payload;
};

constexpr uint8_t kRivalData = static_cast<uint8_t>(NetPacketType::Data);

// `count` packets of one sequence, payloads from `first` on.
std::vector<cRivalArrival> SequenceRivals(uint8_t sequence, char first, int count)
{
    // For example, (1, 'a', 3) gives 'a', 'b' and 'c', all on sequence 1.
    std::vector<cRivalArrival> arrivals;
    for (int i = 0; i < count; ++i)
        arrivals.push_back({kRivalData, sequence, static_cast<char>(first + i)});
    return arrivals;
}

std::vector<cRivalArrival> JoinArrivals(std::initializer_list<std::vector<cRivalArrival>> parts)
{
    // Concatenates the parts in order, so a case can chain runs of rivals.
    std::vector<cRivalArrival> arrivals;
    for (const std::vector<cRivalArrival>& part : parts)
        arrivals.insert(arrivals.end(), part.begin(), part.end());
    return arrivals;
}

}  // namespace

TEST(NetReliableChannel, PacketsThatTakeOneSequenceAreEachDeliveredOnceWithinTheLimitAndStrangersAreCounted)
{
    struct Case {
        const char* what;
        std::vector<cRivalArrival> arrivals;
        std::string delivered;      // the payloads, in delivery order
        uint32_t outOfWindow;
        uint32_t extraRivals;
        NetResult last;
    };
    constexpr uint8_t kBlock = static_cast<uint8_t>(NetPacketType::Fragment_Block);
    // Each sequence delivers or holds at most kLimit distinct packets.
    constexpr int kLimit = static_cast<int>(kNetPacketsPerSequence);
    const std::string all = "abcdefghijklmnop";
    // In "one more than the limit", kLimit + 1 payloads from 'a' reach sequence 1. The first
    // kLimit are delivered and the last is counted as an extra rival; the 'a' and 'b' that follow
    // match delivered checksums and are dropped as resends, uncounted. In "rivals of a sequence
    // the window has left", sequences 1 to 7 are delivered and expected becomes 8. Then 'x' on 1,
    // seven behind, counts as out of window, while 'y' on 2, six behind, is still a rival and is
    // delivered.
    const Case cases[] = {
        {"a resend of the last delivered", {{kRivalData, 1, 'a'}, {kRivalData, 1, 'a'}}, "a", 0, 0, NetResult::OK},
        {"one forged, then the genuine", {{kRivalData, 1, 'f'}, {kRivalData, 1, 'g'}}, "fg", 0, 0, NetResult::OK},
        {"two forged, then the genuine, then its resend",
         {{kRivalData, 1, 'f'}, {kRivalData, 1, 'g'}, {kRivalData, 1, 'h'}, {kRivalData, 1, 'h'}}, "fgh", 0, 0,
         NetResult::OK},
        {"the genuine between forged ones, resent after them",
         {{kRivalData, 1, 'f'}, {kRivalData, 1, 'a'}, {kRivalData, 1, 'g'}, {kRivalData, 1, 'a'}, {kRivalData, 1, 'f'}},
         "fag", 0, 0, NetResult::OK},
        {"as many as the limit, the genuine last", SequenceRivals(1, 'a', kLimit), all.substr(0, kLimit), 0, 0, NetResult::OK},
        {"one more than the limit", JoinArrivals({SequenceRivals(1, 'a', kLimit + 1), SequenceRivals(1, 'a', 2)}), all.substr(0, kLimit), 0,
         1, NetResult::OK},
        {"a rival held ahead behind its twin, and a resend of the twin",
         {{kRivalData, 2, 'f'}, {kRivalData, 2, 'g'}, {kRivalData, 2, 'f'}, {kRivalData, 1, 'a'}, {kRivalData, 3, 'b'}},
         "afgb", 0, 0, NetResult::OK},
        {"as many as the limit held ahead, then more of them after their turn",
         JoinArrivals({SequenceRivals(2, 'c', kLimit), {{kRivalData, 2, 'c'}, {kRivalData, 1, 'a'}}, SequenceRivals(2, 'c', kLimit + 1)}),
         "a" + all.substr(2, kLimit), 0, 1, NetResult::OK},
        {"one more than the limit held ahead", JoinArrivals({SequenceRivals(2, 'c', kLimit + 1), {{kRivalData, 1, 'a'}}}),
         "a" + all.substr(2, kLimit), 0, 1, NetResult::OK},
        {"rivals of a sequence the window has left", JoinArrivals({SequenceRivals(1, 'a', 1), SequenceRivals(2, 'b', 1), SequenceRivals(3, 'c', 1),
                                                           SequenceRivals(4, 'd', 1), SequenceRivals(5, 'e', 1), SequenceRivals(6, 'f', 1),
                                                           SequenceRivals(7, 'g', 1), SequenceRivals(1, 'x', 1), SequenceRivals(2, 'y', 1)}),
         "abcdefgy", 1, 0, NetResult::OK},
        {"a sequence lately before the start, never delivered", {{kRivalData, 255, 'x'}}, "", 0, 0, NetResult::OK},
        {"a sequence far outside the window", {{kRivalData, 100, 'x'}, {kRivalData, 1, 'a'}}, "a", 1, 0, NetResult::OK},
        {"a rival fragment", {{kRivalData, 1, 'a'}, {kBlock, 1, 'x'}}, "a", 0, 0, NetResult::BadProtocol},
    };
    for (const Case& c : cases) {
        cLink link(cSwitchSettings{});
        cNetReliableChannel& channel = *link.b.reliable;
        // Clears counts left by earlier cases.
        TakeNetDrops();
        NetResult last = NetResult::OK;
        for (const cRivalArrival& arrival : c.arrivals) {
            cNetPacket* packet = link.b.pool.Acquire();
            packet->WriteHeader(arrival.type, 0, arrival.sequence);
            packet->WriteBytes(&arrival.payload, 1);
            packet->Finalize();
            // Each packet is finalised as a sent packet would be, then read from just past the
            // header, as Receive expects.
            packet->readPosition = kNetPacketHeaderSize;
            // Only the last arrival's result is kept; the rival-fragment case expects BadProtocol
            // from it.
            last = channel.Receive(packet);
        }
        std::string delivered;
        while (cNetPacket* packet = channel.PopReceived()) {
            // The payload byte sits right after the header.
            delivered += static_cast<char>(packet->bytes[kNetPacketHeaderSize]);
            link.b.pool.Release(packet);
        }
        EXPECT_EQ(delivered, c.delivered) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        const NetDropCounts drops = TakeNetDrops();
        EXPECT_EQ(drops[size_t(NetDropKind::OutOfWindow)], c.outOfWindow) << c.what;
        EXPECT_EQ(drops[size_t(NetDropKind::ExtraRival)], c.extraRivals) << c.what;
        // Delivered, held and dropped packets alike must have returned to b's pool.
        EXPECT_EQ(link.b.pool.InUseCount(), 0) << c.what << ": every packet went back";
    }
}

// A flood of different packets on the sequences of the window, behind and ahead: the channel
// holds at most kNetPacketsPerSequence packets or checksums for each, and the genuine packets
// that come after the flood are still delivered, since the flood never reached the limit on
// their sequences.
TEST(NetReliableChannel, AFloodOfForgedPacketsOnOneSequenceHoldsBoundedMemory)
{
    cLink link(cSwitchSettings{});
    cNetReliableChannel& channel = *link.b.reliable;
    TakeNetDrops();
    auto receive = [&](uint8_t sequence, uint32_t payload) {
        cNetPacket* packet = link.b.pool.Acquire();
        packet->WriteHeader(kRivalData, 0, sequence);
        packet->WriteU32(payload);
        packet->Finalize();
        packet->readPosition = kNetPacketHeaderSize;
        return channel.Receive(packet);
    };
    constexpr uint32_t kFlood = 5000;
    // The genuine 1 comes first. The flood's 1s then arrive behind the expected 2, and its 3s
    // arrive one ahead of it.
    ASSERT_EQ(receive(1, 0), NetResult::OK);
    for (uint32_t i = 1; i <= kFlood; ++i) {
        ASSERT_EQ(receive(1, i), NetResult::OK);     // behind: delivered up to the limit
        ASSERT_EQ(receive(3, i), NetResult::OK);     // ahead: held up to the limit
        EXPECT_LE(channel.reorder.Count(), static_cast<int32_t>(kNetPacketsPerSequence));
        EXPECT_LE(channel.delivered.Count(), static_cast<int32_t>(channel.window));
    }
    // Sequence 1 gets 5001 distinct payloads (0 and the 5000) and sequence 3 gets 5000. Each keeps
    // kNetPacketsPerSequence, L, so 5001 − L + 5000 − L = 2(5000 − L) + 1 extras are counted.
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::ExtraRival)], 2 * (kFlood - kNetPacketsPerSequence) + 1);
    int32_t taken = 0;
    while (cNetPacket* packet = channel.PopReceived()) {
        link.b.pool.Release(packet);
        ++taken;
    }
    // These are the genuine 1 and the rivals delivered alongside it, up to the limit.
    EXPECT_EQ(taken, static_cast<int32_t>(kNetPacketsPerSequence));
    // Sequence 2 ends the gap: it and the L held 3s are delivered, so received holds 1 + L and
    // expected moves to 4.
    ASSERT_EQ(receive(2, 0), NetResult::OK);        // the genuine 2 frees the held 3s
    EXPECT_EQ(channel.reorder.Count(), 0);
    EXPECT_EQ(channel.received.Count(), 1 + static_cast<int32_t>(kNetPacketsPerSequence));
    EXPECT_EQ(channel.expected, 4u);
    while (cNetPacket* packet = channel.PopReceived())
        link.b.pool.Release(packet);
    EXPECT_EQ(link.b.pool.InUseCount(), 0);
}

TEST(NetReliableChannel, AThousandPacketsArriveWholeInOrderAndOnceUnderLossDuplicationAndReordering)
{
    // Three seeds, so the random loss, duplication and reordering follow different patterns.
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
            // Keeps fewer than four packets queued, so sending keeps pace with delivery rather
            // than running ahead.
            while (sent.size() < kStreamPackets && link.a.reliable->sendQueue.Count() < 4) {
                // Sizes range from 16 to 5000 bytes, so many packets exceed a datagram and leave
                // as fragments.
                auto size = static_cast<uint32_t>(std::uniform_int_distribution<int>(16, 5000)(sizes));
                link.a.reliable->Send(MakePacket(*link.a.reliable, size, static_cast<uint8_t>(sent.size())));
                sent.push_back(size);
            }
            link.Step();
            while (cNetPacket* packet = link.b.reliable->PopReceived()) {
                size_t index = arrived.size();
                // More arrivals than sends would mean a duplicate delivery.
                ASSERT_LT(index, sent.size());
                EXPECT_EQ(packet->Size(), sent[index]) << "seed " << seed << " packet " << index;
                EXPECT_EQ(packet->bytes[12], static_cast<uint8_t>(index)) << "in order";
                // The last byte must equal index + size − 13, the value the pattern starting with
                // the index at byte 12 reaches at the end, so a missing or misplaced piece changes
                // it.
                EXPECT_EQ(packet->bytes[packet->Size() - 1],
                          static_cast<uint8_t>(index + packet->Size() - 13)) << "whole";
                arrived.push_back(packet->Size());
                link.b.pool.Release(packet);
            }
        }
        EXPECT_EQ(arrived.size(), kStreamPackets) << "seed " << seed;
        // a must record no failure under these rates.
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
    // Tails: 1025 − 514 = 511; 2012 − 2 × 672 = 668; 65536 − 66 × 978 = 988. So the tail can
    // exceed the piece and still fit.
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
        // The head carries a 4-byte total besides the 12 bytes before the payload, plus the extra
        // 18. For example, 12 + 4 + 514 + 18 = 548 for 1025.
        EXPECT_LE(12 + 4 + plan.piece + 18, 1024u);
        // The tail has no total: for 65536 this gives 12 + 988 + 18 = 1018.
        EXPECT_LE(12 + tail + 18, 1024u);
    }
}

TEST(NetReliableChannel, BadFragmentOrderIsBadProtocolAndResetStartsAtOne)
{
    cLink link(cSwitchSettings{});
    cNetPacket* block = link.b.pool.Acquire();
    block->WriteHeader(13, 0, 1);
    block->readPosition = 12;
    // The block comes before any head, so it cannot join a reassembly and is refused.
    EXPECT_EQ(link.b.reliable->Receive(block), NetResult::BadProtocol);

    cNetPacket* head = link.b.pool.Acquire();
    head->WriteHeader(12, 0, 2);
    // 1 << 30 bytes, over a billion, is the announced total.
    head->WriteU32(1u << 30);
    head->readPosition = 12;
    EXPECT_EQ(link.b.reliable->Receive(head), NetResult::BadProtocol) << "total above the limit";
    // Refusing the head must leave no reassembly buffer behind.
    EXPECT_EQ(link.b.reliable->reassembly, nullptr) << "nothing half-made is left running";

    link.a.reliable->NewPacket(22);
    // Reset after one packet was created: the next packet starts again at 1 rather than 2.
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
    // A head announcing 60000 bytes but carrying only 900; it is queued as it stands, so the rest
    // never comes.
    cNetPacket* head = sender.NewPacket(static_cast<uint8_t>(NetPacketType::Fragment_Head));
    head->WriteU32(60000);
    head->WriteBytes(std::vector<uint8_t>(900, 7).data(), 900);
    sender.QueueForSend(head);
    link.Step();
    ASSERT_NE(link.b.reliable->reassembly, nullptr);
    uint64_t started = gNow;
    // Step advances gNow, so the loop ends when b drops the reassembly or after 10000 ms.
    while (link.b.reliable->reassembly != nullptr && gNow - started < 10000)
        link.Step();
    EXPECT_EQ(link.b.reliable->reassembly, nullptr);
    // b gives up after as long as a takes to run out of resends, tries × resendInterval, and
    // within 20 ms of it.
    EXPECT_GE(gNow - started, sender.tries * sender.resendInterval);
    EXPECT_LE(gNow - started, sender.tries * sender.resendInterval + 20);
    EXPECT_EQ(link.b.pool.InUseCount(), 0) << "its buffer went back";
}

// An unreliable channel keeps the newest packets within its bounds and lets the older ones go
// uncounted, since the newer ones supersede them (a stalled reader's honest backlog is no bad
// peer's drop); only a packet larger than the whole ring is refused, and counted. A reliable
// channel never drops what it delivered in order: it refuses the packet.
TEST(NetChannel, TheReceivedRingIsBoundedUnreliableLetsTheOldestGoUncountedReliableRefuses)
{
    cLink link(cSwitchSettings{});
    // Hands b's channel a Data packet of size payload bytes, each byte set to the sequence.
    auto fill = [&](cNetChannel& channel, uint8_t sequence, uint32_t size) {
        cNetPacket* packet = link.b.pool.Acquire();
        packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), channel.id, sequence);
        packet->WriteBytes(std::vector<uint8_t>(size, sequence).data(), size);
        packet->readPosition = kNetPacketHeaderSize;
        return channel.Receive(packet);
    };
    auto empty = [&](cNetChannel& channel) {
        while (cNetPacket* packet = channel.PopReceived())
            link.b.pool.Release(packet);
    };
    struct Case {
        const char* packets;
        uint32_t size;
        int32_t kept;
    };
    // For 60000-byte packets, kept is how many packets of 60000 plus the header fit the byte
    // limit. For 20-byte packets, the packet count limit binds first.
    const Case cases[] = {
        {"large: bounded by bytes", 60000, int32_t(kNetChannelReceiveLimit / (60000 + kNetPacketHeaderSize))},
        {"small: bounded by count", 20, kNetChannelReceivePackets},
    };
    for (const Case& c : cases) {
        TakeNetDrops();
        // Sequences 0 to 199; each is accepted even when older ones must go.
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(fill(*link.b.unreliable, static_cast<uint8_t>(i), c.size), NetResult::OK) << c.packets;
        EXPECT_EQ(link.b.unreliable->received.Count(), c.kept) << c.packets;
        EXPECT_LE(link.b.unreliable->receivedBytes, kNetChannelReceiveLimit) << c.packets;
        // The oldest kept is 200 − kept; if 10 are kept, the ring starts at sequence 190.
        EXPECT_EQ(link.b.unreliable->PeekReceived()->Sequence(), 200 - c.kept) << c.packets << ": the newest are kept";
        const NetDropCounts drops = TakeNetDrops();
        // Every drop counter must be zero.
        EXPECT_EQ(std::count(drops.begin(), drops.end(), 0u), std::ptrdiff_t(drops.size()))
            << c.packets << ": superseded packets are no drop";
        empty(*link.b.unreliable);
    }
    // A payload of the whole limit plus a header exceeds the ring on its own and is refused.
    EXPECT_EQ(fill(*link.b.unreliable, 1, kNetChannelReceiveLimit), NetResult::BufferOverflow);
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Oversized)], 0u) << "counted by whoever routed it";
    EXPECT_TRUE(link.b.unreliable->received.IsEmpty());

    NetResult last = NetResult::OK;
    // Fills the reliable ring with 60000-byte packets until one is refused, in at most 40 tries.
    for (uint8_t i = 1; i <= 40 && last == NetResult::OK; ++i)
        last = fill(*link.b.reliable, i, 60000);
    EXPECT_EQ(last, NetResult::BufferOverflow);
    EXPECT_LE(link.b.reliable->receivedBytes, kNetChannelReceiveLimit);
    // Refusing the new packet, rather than evicting an old one, leaves sequence 1 first in the
    // ring.
    EXPECT_EQ(link.b.reliable->PeekReceived()->Sequence(), 1) << "nothing delivered is dropped";
}

// A reliable channel counts what it holds of each origin, from the moment a packet is queued or
// goes in flight until it is acknowledged, dropped from the queue or reset, its fragments
// included; packets without an origin, and an unreliable channel, hold nothing.
TEST(NetReliableChannel, HeldBytesFollowEachOriginsPacketsUntilTheyLeave)
{
    constexpr uint32_t kLarge = 2500;
    cSwitchSettings lossy;
    lossy.loss = 1.0;
    cLink link(lossy);
    cNetReliableChannel& channel = *link.a.reliable;
    // Sends a packet with the given origin; −1 is treated as no origin, since HeldBytes(−1) reads
    // 0.
    auto send = [&](int32_t origin, uint32_t size) {
        cNetPacket* packet = MakePacket(channel, size, 0);
        packet->origin = origin;
        return channel.Send(packet);
    };
    // Sums the sizes of queued and in-flight packets whose type is not 22; in this test only the
    // large packet's pieces differ.
    auto fragmentBytes = [&] {
        uint32_t bytes = 0;
        for (const auto& record : channel.inFlight)
            bytes += record.packet->Type() != 22 ? record.packet->Size() : 0;
        for (int32_t i = 0; i < channel.sendQueue.Count(); ++i)
            bytes += channel.sendQueue[i]->Type() != 22 ? channel.sendQueue[i]->Size() : 0;
        return bytes;
    };
    // Four 100-byte packets of origin 7, then 300 bytes with no origin, 2500 bytes of origin 9
    // that are split, and 50 bytes of origin 7: 4 × 100 + 50 = 450 for origin 7.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(send(7, 100), NetResult::OK);
    ASSERT_EQ(send(-1, 300), NetResult::OK);
    ASSERT_EQ(send(9, kLarge), NetResult::OK);
    ASSERT_EQ(send(7, 50), NetResult::OK);
    const uint32_t fragments = fragmentBytes();
    EXPECT_GT(fragments, kLarge) << "the fragments of the large packet";
    EXPECT_EQ(channel.HeldBytes(7), 450u);
    EXPECT_EQ(channel.HeldBytes(9), fragments);
    EXPECT_EQ(channel.HeldBytes(-1), 0u) << "no origin";
    EXPECT_EQ(link.a.unreliable->HeldBytes(7), 0u);
    // The set adds the unreliable channel's 0 to the reliable channel's 450.
    EXPECT_EQ(link.a.set.HeldBytes(7), 450u);

    // Loss is 1.0, so nothing sent is ever acknowledged.
    link.Step();    // in flight, sent, never acknowledged: still held
    EXPECT_EQ(channel.HeldBytes(7), 450u);
    ASSERT_EQ(channel.inFlight[0].packet->origin, 7);
    // Acknowledging the first packet in flight, a 100-byte packet of origin 7, leaves 350.
    channel.Acknowledge(channel.inFlight[0].packet->Sequence());
    EXPECT_EQ(channel.HeldBytes(7), 350u) << "acknowledged";
    // Only the 50-byte packet of origin 7 was still queued: 350 − 50 = 300, the three 100s in
    // flight.
    channel.DropQueued();
    EXPECT_EQ(channel.HeldBytes(7), 300u) << "the queued one dropped, the three in flight held";
    // Reset releases everything, in flight and queued, including origin 9's fragments.
    channel.Reset();
    EXPECT_EQ(channel.HeldBytes(7), 0u);
    EXPECT_EQ(channel.HeldBytes(9), 0u);
    EXPECT_TRUE(channel.held.IsEmpty());
}

TEST(NetChannelSet, BindingAndRoutingErrors)
{
    cLink link(cSwitchSettings{});
    // The set owns this channel once it is added with id 3, and deletes it.
    auto* extra = new cNetChannel();
    // The link's set already has a channel 0.
    EXPECT_EQ(link.a.set.AddChannel(0, extra), NetResult::BadID) << "id taken";
    // 255 is refused as a channel id.
    EXPECT_EQ(extra->Bind(255, &link.a.set), NetResult::BadID);
    EXPECT_EQ(extra->Bind(3, nullptr), NetResult::BadPointer);
    EXPECT_EQ(link.a.set.AddChannel(3, extra), NetResult::OK);
    // The channel is already bound, so a second Bind fails even with a free id.
    EXPECT_EQ(extra->Bind(4, &link.a.set), NetResult::Failed) << "already bound";

    cNetPacket* stray = link.a.pool.Acquire();
    // Channel 9 is not in the set: Dispatch returns BadID and releases the packet.
    stray->WriteHeader(22, 9, 1);
    EXPECT_EQ(link.a.set.Dispatch(stray), NetResult::BadID);
    // A disabled set refuses even a packet for channel 2 without looking it up.
    link.a.set.enabled = false;
    cNetPacket* refused = link.a.pool.Acquire();
    refused->WriteHeader(22, 2, 1);
    EXPECT_EQ(link.a.set.Dispatch(refused), NetResult::Packet_Rejected);
    // Dispatch released both refused packets to a's pool.
    EXPECT_EQ(link.a.pool.InUseCount(), 0);
}

TEST(NetReliableChannel, AfterWarmUpAThousandPacketsTakeNothingNewFromThePools)
{
    cLink link(cSwitchSettings{});
    // Streams count reliable packets, one in three of 2500 bytes and so fragmented, each paired
    // with a 60-byte unreliable packet. Returns how many reliable packets arrived within 10 ×
    // count steps.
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
    // The warm-up run lets both pools create what a steady stream needs.
    ASSERT_EQ(stream(200), 200);
    int32_t createdA = link.a.pool.CreatedCount();
    int32_t createdB = link.b.pool.CreatedCount();
    ASSERT_EQ(stream(1000), 1000);
    // The second, longer run must reuse pooled packets only.
    EXPECT_EQ(link.a.pool.CreatedCount(), createdA);
    EXPECT_EQ(link.b.pool.CreatedCount(), createdB);
}

TEST(NetReliableChannel, ALargePacketLeavesAsTheFragmentsOfTheFixture)
{
    cLink link(cSwitchSettings{});
    auto* channel = new cNetReliableChannel();
    // A fresh reliable channel on id 1, separate from the link's, so its sequences can be set.
    ASSERT_EQ(link.a.set.AddChannel(1, channel), NetResult::OK);
    // The two fragments take sequences 4 and 5.
    channel->nextSequence = 4;
    std::vector<uint8_t> whole = net_fixtures::LargeData(1025);
    cNetPacket* packet = channel->NewPacket(22);
    // 1025 bytes in all: the packet already holds the 12 bytes before the payload, and the rest of
    // whole follows.
    packet->WriteBytes(whole.data() + 12, 1025 - 12);
    ASSERT_EQ(channel->Send(packet), NetResult::OK);
    // 1025 bytes exceed one datagram, so Send splits them into a head and a tail.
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
    // The receiver must expect 4, the head's sequence, to rebuild the packet at once.
    receiver->expected = 4;
    link.b.set.AddChannel(1, receiver);
    link.b.Receive();
    cNetPacket* rebuilt = link.b.set.FindChannel(1)->PopReceived();
    ASSERT_NE(rebuilt, nullptr);
    // The rebuilt packet has all 1025 original bytes, including the 12 before the payload.
    EXPECT_EQ(std::vector<uint8_t>(rebuilt->bytes.GetData(), rebuilt->bytes.GetData() + rebuilt->Size()), whole);
    link.b.pool.Release(rebuilt);
}

TEST(NetReliableChannel, FragmentedPacketsAreCountedWithTheirMiddleFragments)
{
    struct Case {
        uint32_t size;
        uint32_t middles;
    };
    // The piece counts from the plan test are 2, 3 and 67, so middles are the count less head and
    // tail: 0, 1 and 65.
    const Case cases[] = {{1025, 0}, {1006 * 2, 1}, {65536, 65}};
    cLink link(cSwitchSettings{});
    auto* channel = new cNetReliableChannel();
    ASSERT_EQ(link.a.set.AddChannel(1, channel), NetResult::OK);
    TakeNetFragmentCounts();
    for (const Case& c : cases) {
        cNetPacket* packet = channel->NewPacket(22);
        // The packet ends c.size bytes long, since 12 bytes precede the payload.
        packet->WriteBytes(net_fixtures::LargeData(c.size).data(), c.size - 12);
        ASSERT_EQ(channel->Send(packet), NetResult::OK) << c.size;
        // Each Send counts one fragmented packet and its middle pieces.
        const cNetFragmentCounts counts = TakeNetFragmentCounts();
        EXPECT_EQ(counts.packets, 1u) << c.size;
        EXPECT_EQ(counts.middles, c.middles) << c.size;
    }
}

// A packet too large to rebuild is refused, and the packet created next takes its sequence: the
// receiver never waits on a sequence that nothing carries.
TEST(NetReliableChannel, APacketRefusedAsTooLargeLeavesNoGapInTheSequences)
{
    cLink link(cSwitchSettings{});
    ASSERT_EQ(link.a.reliable->Send(MakePacket(*link.a.reliable, 40, 1)), NetResult::OK);
    // NewPacket gives this packet sequence 2.
    cNetPacket* huge = link.a.reliable->NewPacket(22);
    huge->WriteBytes(net_fixtures::LargeData(kNetMaxReassembledSize + 1).data(), kNetMaxReassembledSize + 1 - 12);
    // One byte over kNetMaxReassembledSize: the sender refuses it before any fragment leaves.
    EXPECT_EQ(link.a.reliable->Send(huge), NetResult::BufferOverflow);
    // Payload 3 but sequence 2, so b sees 1 and then 2, with no gap to wait on.
    ASSERT_EQ(link.a.reliable->Send(MakePacket(*link.a.reliable, 40, 3)), NetResult::OK);
    // Steps until a has nothing pending, at most 600 times.
    for (int step = 0; step < 600 && link.a.reliable->HasPending(); ++step)
        link.Step();
    EXPECT_FALSE(link.a.reliable->HasPending()) << "acknowledged";
    std::vector<uint8_t> payloads;
    while (cNetPacket* packet = link.b.reliable->PopReceived()) {
        payloads.push_back(packet->bytes[12]);
        link.b.pool.Release(packet);
    }
    EXPECT_EQ(payloads, (std::vector<uint8_t>{1, 3}));
}

TEST(NetReliableChannel, APacketThatMayNotWaitLeavesAtOnceAndIsAcknowledged)
{
    cLink link(cSwitchSettings{});
    cNetPacket* urgent = MakePacket(*link.a.reliable, 40, 9);
    urgent->bytes[0] = kNetPacketHeaderSize - 2;    // length written before the payload
    ASSERT_EQ(link.a.reliable->Send(urgent), NetResult::OK);
    // Update alone puts the packet on the network; no Step or Flush has run yet.
    link.a.reliable->Update();
    EXPECT_EQ(link.network.Log().size(), 1u) << "sent by the update, before any flush";
    for (int step = 0; step < 600 && link.a.reliable->HasPending(); ++step)
        link.Step();
    // It is still acknowledged like any other reliable packet.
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
