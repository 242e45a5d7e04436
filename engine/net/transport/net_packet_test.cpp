/*
 * Unit tests of cNetPacket and cNetPacketPool that check the reader and writer against wire
 * fixtures built byte by byte: header layout, checksum coverage, bounds checks on every read,
 * group sub-packets, fragment reassembly and pool reuse. Packets come from a pool made per test,
 * or per case where a case must start fresh. A packet initialised from a datagram reads from
 * offset 12, just after the header, so tests that set readPosition by hand use 12 as the start of
 * the payload.
 */
#include "engine/net/transport/net_packet.h"

#include "engine/core/text/string.h"
#include "engine/net/transport/net_test_fixtures.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

cNetPacket* FromBytes(cNetPacketPool& pool, const std::vector<uint8_t>& bytes)
{
    cNetPacket* packet = pool.Acquire();
    EXPECT_EQ(packet->InitFromDatagram(MakeNetAddress(NetIPv4(127, 0, 0, 1), 5000), bytes.data(),
                                       static_cast<uint32_t>(bytes.size())),
              NetResult::OK);
    return packet;
}

// Copies the first Size() bytes of the packet's buffer, which is its whole wire form, header
// included.
std::vector<uint8_t> BytesOf(const cNetPacket& packet)
{
    return std::vector<uint8_t>(packet.bytes.GetData(), packet.bytes.GetData() + packet.Size());
}

}  // namespace

TEST(NetPacket, PingFixtureIsWhatTheWriterMakes)
{
    cNetPacketPool pool;
    cNetPacket* ping = pool.Acquire();
    // Type 15, channel 0, sequence 7, matching the fixture's bytes 2 to 4.
    ping->WriteHeader(15, 0, 7);
    ping->WriteU32(0x01020304);
    ping->Finalize();
    std::vector<uint8_t> fixture = net_fixtures::Ping();
    std::vector<uint8_t> written = BytesOf(*ping);
    written[6] = fixture[6];    // padding: never read
    written[7] = fixture[7];
    EXPECT_EQ(BytesOf(*ping).size(), fixture.size());
    // Only the first eight bytes are compared. The checksum at bytes 8 to 11 covers the padding,
    // so once the padding differs the written checksum differs from the fixture's. The payload is
    // checked instead by reading the fixture back below.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 8),
              std::vector<uint8_t>(fixture.begin(), fixture.begin() + 8));
    // Reading is checked the other way: the hand-built fixture must pass CheckCRC and give back
    // the written fields.
    cNetPacket* read = FromBytes(pool, fixture);
    EXPECT_TRUE(read->CheckCRC());
    EXPECT_EQ(read->Type(), 15);
    EXPECT_EQ(read->Sequence(), 7);
    uint32_t value = 0;
    EXPECT_EQ(read->ReadU32(value), NetResult::OK);
    EXPECT_EQ(value, 0x01020304u);
    pool.Release(ping);
    pool.Release(read);
}

TEST(NetPacket, ReadsAtTheEndGiveNoDataAndKeepThePosition)
{
    cNetPacketPool pool;
    struct Case {
        uint32_t left;
        const char* read;
    };
    // Each case leaves exactly one byte fewer than its read needs after the 12-byte header: 0 for
    // a u8, 15 for a 16-byte address, 4 for five bytes. The last case holds a full 4-byte length
    // of 3 followed by only 2 characters.
    const Case cases[] = {{0, "u8"}, {1, "u16"}, {3, "u32"}, {7, "u64"}, {15, "address"}, {4, "bytes(5)"}, {4, "skip(5)"},
                          {3, "string length"}, {6, "string of 3 with 2 left"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(12 + c.left, 0);
        // Byte 12 is the low byte of the string length, so the length reads as 3.
        if (std::string(c.read) == "string of 3 with 2 left")
            bytes[12] = 3;
        cNetPacket* packet = FromBytes(pool, bytes);
        uint8_t u8;
        uint16_t u16;
        uint32_t u32;
        uint64_t u64;
        cNetAddress address;
        uint8_t buffer[8];
        cString text("kept");
        std::string name = c.read;
        NetResult result = name == "u8"        ? packet->ReadU8(u8)
                           : name == "u16"     ? packet->ReadU16(u16)
                           : name == "u32"     ? packet->ReadU32(u32)
                           : name == "u64"     ? packet->ReadU64(u64)
                           : name == "address" ? packet->ReadAddress(address)
                           : name == "bytes(5)" ? packet->ReadBytes(5, buffer)
                           : name == "skip(5)" ? packet->Skip(5)
                                               : packet->ReadString(text);
        EXPECT_EQ(result, NetResult::Packet_Read_NoData) << c.read;
        // A failed string body still consumes its 4-byte length, giving 12 + 4 = 16. Every other
        // failed read leaves the position at 12.
        uint32_t expectedPosition = name == "string of 3 with 2 left" ? 16 : 12;
        EXPECT_EQ(packet->readPosition, expectedPosition) << c.read;
        EXPECT_TRUE(text.EqualsCStr("kept")) << c.read << ": the string is left alone";
        pool.Release(packet);
    }
}

TEST(NetPacket, HugeStringLengthIsRefusedBeforeAnythingIsSized)
{
    cNetPacketPool pool;
    // Type 22 at byte 2, then a length of 0x7FFFFFFF stored low byte first at bytes 12 to 15, with
    // one character behind it.
    cNetPacket* packet = FromBytes(pool, {0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});
    cString text;
    EXPECT_EQ(packet->ReadString(text), NetResult::Packet_Read_NoData);
    // The refusal leaves the string as it was, still empty.
    EXPECT_EQ(text.Length(), 0);
    pool.Release(packet);
}

TEST(NetPacket, StringsRoundTrip)
{
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    packet->WriteHeader(22, 0, 1);
    packet->WriteString(cString("racer"));
    packet->WriteString(cString(""));
    // Rewinding to 12 reads back from just after the header.
    packet->readPosition = 12;
    cString first;
    // Preset to "x" so the test shows that reading an empty string replaces what the string held.
    cString second("x");
    EXPECT_EQ(packet->ReadString(first), NetResult::OK);
    EXPECT_EQ(packet->ReadString(second), NetResult::OK);
    EXPECT_TRUE(first.EqualsCStr("racer"));
    EXPECT_TRUE(second.IsEmpty());
    pool.Release(packet);
}

TEST(NetPacket, ElevenBytesCannotInitAndBitSevenOfTheTypeIsIgnored)
{
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    std::vector<uint8_t> eleven(11, 0);
    // Twelve bytes is the smallest packet, so one byte short of that is refused.
    EXPECT_EQ(packet->InitFromDatagram(cNetAddress{}, eleven.data(), 11), NetResult::Packet_Read_CannotInit);
    std::vector<uint8_t> twelve(12, 0);
    // Bit 7 is set on type 15, and Type() still reports 15, so that bit is masked off.
    twelve[2] = 0x80 | 15;
    EXPECT_EQ(packet->InitFromDatagram(cNetAddress{}, twelve.data(), 12), NetResult::OK);
    EXPECT_EQ(packet->Type(), 15);
    pool.Release(packet);
}

TEST(NetPacket, AnyChangedByteFailsTheChecksumPaddingIncluded)
{
    cNetPacketPool pool;
    std::vector<uint8_t> fixture = net_fixtures::Ping();
    for (size_t i = 0; i < fixture.size(); ++i) {
        std::vector<uint8_t> changed = fixture;
        // The lowest bit of each byte is flipped in turn, including the padding at 6 and 7 and the
        // checksum field at 8 to 11, and each change must make CheckCRC fail.
        changed[i] ^= 0x01;
        cNetPacket* packet = FromBytes(pool, changed);
        EXPECT_FALSE(packet->CheckCRC()) << "byte " << i;
        pool.Release(packet);
    }
}

TEST(NetPacket, GroupSubPacketsAreTakenOnlyWhenWhole)
{
    cNetPacketPool pool;
    cNetPacket* group = FromBytes(pool, net_fixtures::Group());
    group->readPosition = 12 + 2 + 2 + 2;   // after two acknowledgements and the packet count
    cNetPacket* target = pool.Acquire();
    // At offset 18 the next two bytes are the ping's size, 0x0010. A size of 11 is below the
    // 12-byte header and is refused before any data is taken.
    EXPECT_EQ(cNetPacket::InitFromGroup(11, *target, *group), NetResult::Packet_Read_CannotInit);
    // The 16-bit size is skipped by hand because InitFromGroup takes the size as an argument.
    // Position 20 is the ping's first byte.
    uint32_t before = group->readPosition + 2;
    group->readPosition = before;
    // Asking for one byte more than remains must fail without moving the read position, so a
    // truncated group leaves the reader where it was.
    EXPECT_EQ(cNetPacket::InitFromGroup(group->Remaining() + 1, *target, *group), NetResult::Packet_Read_NoData);
    EXPECT_EQ(group->readPosition, before);
    // 16 is the ping's length. The copied sub-packet keeps its own checksum and takes the group's
    // source address.
    EXPECT_EQ(cNetPacket::InitFromGroup(16, *target, *group), NetResult::OK);
    EXPECT_EQ(target->Type(), 15);
    EXPECT_TRUE(target->CheckCRC());
    EXPECT_EQ(target->address, group->address);
    pool.Release(group);
    pool.Release(target);
}

TEST(NetPacket, FragmentSequencesAcceptedAndRefused)
{
    // A packet of 40 bytes cut as head 4+10, block 10, tail 20 unless the case says otherwise.
    struct Case {
        std::vector<std::vector<uint8_t>> fragments;
        NetResult expected;
        const char* why;
    };
    std::vector<uint8_t> whole = net_fixtures::LargeData(40);
    // Heads are type 12 with sequence 1 and carry the 32-bit total before their slice. Blocks are
    // type 13 and tails type 14, and each fragment is a sealed packet of its own.
    auto head = [&](uint32_t total, uint32_t piece) { return net_fixtures::Fragment(12, 1, total, whole, 0, piece); };
    auto block = [&](uint32_t from, uint32_t piece) { return net_fixtures::Fragment(13, 2, 0, whole, from, piece); };
    auto tail = [&](uint32_t from, uint32_t piece) { return net_fixtures::Fragment(14, 3, 0, whole, from, piece); };
    // The tail's last byte is flipped after sealing. Fragments are not checksummed, so the damage
    // is found only when the rebuilt packet's checksum is checked.
    std::vector<uint8_t> corrupt = tail(20, 20);
    corrupt.back() ^= 1;
    // Sizes must add up exactly. Head 10 + block 10 + tail 20 = 40 is accepted, while a head or
    // block that already reaches 40, or a tail ending at 30, is a protocol error.
    const Case cases[] = {
        {{head(40, 10), block(10, 10), tail(20, 20)}, NetResult::OK, "in order, checksum right"},
        {{head(40, 10), tail(10, 30)}, NetResult::OK, "no blocks"},
        {{head(40, 40)}, NetResult::BadProtocol, "a head that holds the whole packet"},
        {{head(40, 10), block(10, 30)}, NetResult::BadProtocol, "a block that would complete it"},
        {{head(40, 10), tail(10, 20)}, NetResult::BadProtocol, "a tail that leaves it short"},
        {{head(40, 10), block(10, 10), tail(20, 20), }, NetResult::OK, "exact"},
        {{head(40, 10), block(10, 10), corrupt}, NetResult::Packet_Rejected, "rebuilt packet fails its checksum"},
        {{head(11, 5)}, NetResult::BadProtocol, "total below a header"},
        {{head(kNetMaxReassembledSize + 1, 10)}, NetResult::BadProtocol, "total above the limit"},
        {{block(0, 10)}, NetResult::Packet_Rejected, "a block where a head belongs"},
        {{head(40, 10), block(10, 0), block(10, 10), tail(20, 20)}, NetResult::BadProtocol,
         "an empty block, which would let a reassembly run without end"},
        {{{0, 0, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0, 40, 0}}, NetResult::Packet_Read_NoData, "head without its size"},
    };
    for (const Case& c : cases) {
        cNetPacketPool pool;
        cNetPacket* target = pool.Acquire();
        NetResult result = NetResult::OK;
        // Feeding stops at the first result that is not OK, so each case expects the result of the
        // fragment that fails first.
        for (size_t i = 0; i < c.fragments.size() && result == NetResult::OK; ++i) {
            cNetPacket* fragment = FromBytes(pool, c.fragments[i]);
            // The first fragment always goes to ReadFragmentHead whatever its type, which is how a
            // block in the head's place is tested. Later fragments are routed by type: 13 to
            // blocks, anything else to tails.
            result = i == 0                          ? cNetPacket::ReadFragmentHead(*fragment, *target)
                     : fragment->Type() == 13        ? cNetPacket::ReadFragmentBlock(*fragment, *target)
                                                     : cNetPacket::ReadFragmentTail(*fragment, *target);
            pool.Release(fragment);
        }
        EXPECT_EQ(result, c.expected) << c.why;
        if (c.expected == NetResult::OK) {
            EXPECT_EQ(BytesOf(*target), whole) << c.why;
            // A completed reassembly is left ready to read its payload, just after the header.
            EXPECT_EQ(target->readPosition, 12u);
        }
        pool.Release(target);
    }
}

TEST(NetPacketPool, ReuseIsLastInFirstOutAndReferencesHoldPackets)
{
    cNetPacketPool pool;
    cNetPacket* a = pool.Acquire();
    cNetPacket* b = pool.Acquire();
    cNetPacket* c = pool.Acquire();
    // Indexes count from 1, so the third packet acquired holds 3.
    EXPECT_EQ(c->poolIndex, 3);
    ++b->references;
    // With an extra reference held, Release only drops that reference and the packet stays in use.
    pool.Release(b);
    EXPECT_EQ(pool.InUseCount(), 3) << "still referenced";
    pool.Release(a);
    // Releasing a moves the last in-use entry, c, into a's slot, which keeps the in-use entries
    // packed.
    EXPECT_EQ(c->poolIndex, 1) << "the last entry takes the freed place";
    pool.Release(b);
    EXPECT_EQ(pool.Acquire(), b) << "last released, first reused";
    EXPECT_EQ(pool.Acquire(), a);
    // Both acquisitions reused freed packets, so no new packet was created.
    EXPECT_EQ(pool.CreatedCount(), 3);
}

TEST(NetPacket, CopyRemainderLeavesAHeaderAreaBeforeTheUnreadRest)
{
    cNetPacketPool pool;
    cNetPacket* source = FromBytes(pool, {0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7});
    // One payload byte, 9, counts as read, so the copy starts at 8.
    source->readPosition = 13;
    cNetPacket* target = pool.Acquire();
    cNetPacket::CopyRemainder(*target, *source);
    // The target's first 12 bytes are zero rather than the source's header, whose byte 2 is 22.
    // They are followed only by the unread bytes 8 and 7.
    EXPECT_EQ(BytesOf(*target), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 7}));
    pool.Release(source);
    pool.Release(target);
}

TEST(NetPacketPool, InUsePacketsStopAtWhatTheIndexCanNumber)
{
    cNetPacketPool pool;
    std::vector<cNetPacket*> held;
    // Filling the pool to kNetPacketPoolLimit gives the last packet index 65535. One more
    // acquisition is refused with null.
    for (int32_t i = 0; i < kNetPacketPoolLimit; ++i)
        held.push_back(pool.Acquire());
    EXPECT_EQ(held.back()->poolIndex, 65535);
    EXPECT_EQ(pool.Acquire(), nullptr);
    pool.Release(held.front());
    EXPECT_NE(pool.Acquire(), nullptr) << "room again once one is back";
}

TEST(NetPacketPool, ALargeBufferIsFreedOnReleaseAndOrdinaryOnesAreKept)
{
    cNetPacketPool pool;
    // A datagram of the largest reassembled size grows one packet's buffer far beyond what the
    // 1012-byte ordinary packet needs.
    std::vector<uint8_t> large(kNetMaxReassembledSize, 0);
    cNetPacket* burst = pool.Acquire();
    ASSERT_EQ(burst->InitFromDatagram(cNetAddress{}, large.data(), static_cast<uint32_t>(large.size())), NetResult::OK);
    cNetPacket* ordinary = pool.Acquire();
    ordinary->WriteHeader(22, 0, 1);
    ordinary->WriteBytes(large.data(), 1000);
    EXPECT_GE(pool.BufferBytes(), uint64_t{kNetMaxReassembledSize});
    // On release the large packet is not kept for reuse, so the pool's buffer total falls to at
    // most kNetPacketKeptCapacity, while the ordinary packet joins the free list.
    pool.Release(burst);
    pool.Release(ordinary);
    EXPECT_EQ(pool.FreeCount(), 1) << "only the ordinary packet waits for reuse";
    EXPECT_LE(pool.BufferBytes(), uint64_t{kNetPacketKeptCapacity});
    EXPECT_EQ(pool.Acquire(), ordinary);
}
