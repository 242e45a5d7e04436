/*
 * Checks RaceOver against bytes laid out by hand: a 10-byte header with addressee 1 and a
 * little-endian count, then 18 bytes per record. Writing must give these bytes, and reading must
 * give the records back and write them again unchanged. Counts too large for the bytes or for a
 * race, cut or padded input, and other type ids are refused. Append's growth is checked last.
 */
#include "game/states/race_rules/messages/race_over.h"

#include "game/session/message_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Addressee endpoint 1, then the hash of "RaceOver" worked out by hand: 0x57750E85.
Bytes Header(uint32_t count)
{
    // The count goes out low byte first, as the u32 at offset 6.
    return {0x01, 0x00, 0x85, 0x0E, 0x75, 0x57, uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16),
            uint8_t(count >> 24)};
}

// Three records laid out by hand.
Bytes ThreeRecordBytes()
{
    Bytes bytes = Header(3);
    const Bytes records = {
        0x02, 0x00, 0x00, 0x00, 0x75, 0x42, 0x01, 0, 0, 0, 0x07, 0, 0, 0, 0x00, 0x00, 0x48, 0x41,   // 2: 61.25 s, lap 1, seg 7, 12.5
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0x00, 0x40, 0x3F,   // 3: 0 s, lap 0, seg 0, 0.75
        0xFF, 0xFF, 0x00, 0x00, 0x80, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0x2A, 0, 0, 0, 0, 0, 0, 0,      // 65535: -1 s, lap -1, seg 42, 0
    };
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

const std::vector<RaceOverRecord> kThreeRecords = {
    {2, 61.25f, 1, 7, 12.5f},
    {3, 0.0f, 0, 0, 0.75f},
    {65535, -1.0f, -1, 42, 0.0f},
};

TEST(RaceOverMessage, WritesTheLayoutByteForByte)
{
    RaceOver empty;
    Bytes written;
    WriteMessage(1, empty, written);
    EXPECT_EQ(written, Header(0)) << "an empty message is its 10-byte header";

    RaceOver three;
    for (const RaceOverRecord& record : kThreeRecords)
        three.Append(record);
    WriteMessage(1, three, written);
    // 10 header bytes plus 3 × 18 record bytes is 64.
    EXPECT_EQ(written.size(), 64u);
    EXPECT_EQ(written, ThreeRecordBytes());
}

TEST(RaceOverMessage, ReadsTheHandMadeBytesAndRoundTrips)
{
    const Bytes bytes = ThreeRecordBytes();
    int16_t addressee = 0;
    RaceOver read;
    ASSERT_TRUE(ReadMessage(bytes.data(), bytes.size(), addressee, read));
    EXPECT_EQ(addressee, 1);
    EXPECT_EQ(read.records, kThreeRecords);

    Bytes again;
    WriteMessage(addressee, read, again);
    EXPECT_EQ(again, bytes);
}

TEST(RaceOverMessage, HostileBytesAreRefused)
{
    struct Case {
        Bytes bytes;
        const char* why;
    };
    Bytes countTooLarge = ThreeRecordBytes();
    // The count says 4, with only three records behind it.
    countTooLarge[6] = 4;
    Bytes huge = Header(0xFFFFFFFF);
    Bytes nine = Header(9);
    // Nine full records are present, 10 + 9 × 18 = 172 bytes, yet the count is above the eight
    // players a race holds.
    nine.resize(10 + 9 * 18);
    Bytes cut = ThreeRecordBytes();
    cut.pop_back();
    Bytes extra = ThreeRecordBytes();
    extra.push_back(0);
    const Bytes header = Header(0);
    // Nine bytes stop one byte short of the count's end.
    const Bytes cutHeader(header.begin(), header.begin() + 9);
    Bytes otherType = ThreeRecordBytes();
    otherType[2] ^= 1;
    const Case cases[] = {
        {{}, "nothing"},
        {cutHeader, "a header cut inside the count"},
        {countTooLarge, "the count asks for a record past the end"},
        {huge, "a count no byte count could hold"},
        {nine, "more records than a race has players, though the bytes are there"},
        {cut, "the last record cut short"},
        {extra, "a byte after the last record"},
        {otherType, "another message's type id"},
    };
    for (const Case& test : cases) {
        int16_t addressee = 0;
        RaceOver read;
        EXPECT_FALSE(ReadMessage(test.bytes.data(), test.bytes.size(), addressee, read)) << test.why;
    }
}

TEST(RaceOverMessage, AFullListOfThreeGrowsToFive)
{
    RaceOver message;
    // A capacity of exactly 3 makes the list full after three appends, so the fourth append grows
    // it to 3 + 3 / 2 + 1 = 5, with the halving done in integers.
    message.records.reserve(3);
    for (const RaceOverRecord& record : kThreeRecords)
        message.Append(record);
    ASSERT_EQ(message.records.capacity(), 3u);
    message.Append({9, 1.0f, 2, 3, 4.0f});
    EXPECT_EQ(message.records.capacity(), 5u);
    EXPECT_EQ(message.records.back().sessionPlayerId, 9);
}

}  // namespace
