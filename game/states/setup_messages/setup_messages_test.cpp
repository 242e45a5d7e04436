/*
 * Pins the wire form of the set-up messages and two session messages with hand-built golden bytes.
 * Each must decode to known values and write back byte for byte. Further tests feed truncated,
 * padded, retyped and oversized inputs and expect each one refused whole. They also check the list
 * limits at exactly the cap and one past it.
 */
#include "game/states/setup_messages/setup_messages.h"

#include "game/session/message_type.h"
#include "game/session/session_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& to, std::initializer_list<uint8_t> bytes)
{
    to.insert(to.end(), bytes);
}

void PutU32(Bytes& to, uint32_t value)
{
    // Little-endian: the lowest byte first.
    Put(to, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

// Header: addressee endpoint 1, then the type id, whose bytes are the name's hash worked out by
// hand (h = c + h x 65599 over the name, namespace included).
Bytes Header(std::initializer_list<uint8_t> typeId)
{
    // Addressee 1, as a little-endian i16.
    Bytes bytes = {0x01, 0x00};
    Put(bytes, typeId);
    return bytes;
}

Bytes HotSpotListBytes()
{
    Bytes bytes = Header({0x8D, 0xBF, 0x4D, 0x61});
    PutU32(bytes, 3);
    PutU32(bytes, 0);
    PutU32(bytes, 12);
    PutU32(bytes, 0xFFFFFFFF);                      // -1
    return bytes;
}

Bytes GridPositionBytes()
{
    Bytes bytes = Header({0x2F, 0xC5, 0x96, 0x72});
    PutU32(bytes, 2);
    Put(bytes, {0x02, 0x00, 7, 0x05, 0x00, 6});       // endpoint 2 at 7, endpoint 5 at 6
    return bytes;
}

Bytes CarDetailsBytes()
{
    Bytes bytes = Header({0xCE, 0x4F, 0x91, 0x43});
    PutU32(bytes, 2);
    Put(bytes, {0x02, 0x00, 5, 0, 0, 0, 'C', 'h', 'i', 'e', 'f', 3});
    Put(bytes, {0x03, 0x00, 0, 0, 0, 0, 0});        // endpoint 3: empty car name, skin 0
    return bytes;
}

Bytes PlayersLeaveBytes()
{
    Bytes bytes = Header({0x74, 0x93, 0xCB, 0xA2});
    PutU32(bytes, 2);
    Put(bytes, {0x04, 0x00, 0xFF, 0xFF});             // endpoints 4 and -1
    return bytes;
}

Bytes PlayersAddRequestBytes()
{
    Bytes bytes = Header({0x51, 0x43, 0x62, 0x4D});
    Put(bytes, {0x01, 0x00});                          // the requesting endpoint, 1
    PutU32(bytes, 1);
    Put(bytes, {0, 0, 0, 0});                          // online id ""
    Put(bytes, {2, 0, 0, 0, 'B', 0, 'o', 0});          // name u"Bo"
    Put(bytes, {2, 0x00, 0x00});                       // type 2, endpoint 0
    return bytes;
}

// Succeeds only if the message decodes and is addressed to endpoint 1, as every golden message is.
template <typename T>
bool Read(const Bytes& bytes, T& message)
{
    int16_t addressee = 0;
    return ReadMessage(bytes.data(), bytes.size(), addressee, message) && addressee == 1;
}

// Writes to addressee 1 so the output lines up with the golden headers.
template <typename T>
Bytes Written(T message)
{
    Bytes bytes;
    WriteMessage(1, message, bytes);
    return bytes;
}

// Each message must decode to the listed values and re-encode to the same bytes.
TEST(SetupMessages, GoldenBytesDecodeToTheirListsAndWriteBackTheSame)
{
    HotSpotList hotSpots;
    ASSERT_TRUE(Read(HotSpotListBytes(), hotSpots));
    EXPECT_EQ(hotSpots.indexes, (std::vector<int32_t>{0, 12, -1}));
    EXPECT_EQ(Written(hotSpots), HotSpotListBytes());

    GridPosition grid;
    ASSERT_TRUE(Read(GridPositionBytes(), grid));
    EXPECT_EQ(grid.entries, (std::vector<GridPositionEntry>{{2, 7}, {5, 6}}));
    EXPECT_EQ(Written(grid), GridPositionBytes());

    CarDetails cars;
    ASSERT_TRUE(Read(CarDetailsBytes(), cars));
    EXPECT_EQ(cars.entries, (std::vector<CarDetailsEntry>{{2, "Chief", 3}, {3, "", 0}}));
    EXPECT_EQ(Written(cars), CarDetailsBytes());

    vell::PlayersLeave leave;
    ASSERT_TRUE(Read(PlayersLeaveBytes(), leave));
    EXPECT_EQ(leave.endpointIds, (std::vector<int16_t>{4, -1}));
    EXPECT_EQ(Written(leave), PlayersLeaveBytes());

    vell::PlayersAddRequest add;
    ASSERT_TRUE(Read(PlayersAddRequestBytes(), add));
    EXPECT_EQ(add.peerId, 1);
    ASSERT_EQ(add.players.size(), 1u);
    EXPECT_EQ(add.players[0].name_, u"Bo");
    EXPECT_EQ(add.players[0].type_, 2);
    EXPECT_EQ(Written(add), PlayersAddRequestBytes());
}

TEST(SetupMessages, TypeIdsAreTheHashOfTheFullNameAndStayTheSame)
{
    EXPECT_EQ(GetTypeId<CarDetails>(), 0x43914FCEu);
    EXPECT_EQ(GetTypeId<CarDetails>(), MessageTypeIdOfName("CarDetails"));
    EXPECT_EQ(GetTypeId<vell::PlayersAddRequest>(), 0x4D624351u);
}

TEST(SetupMessages, CarDetailsKeepsOneEntryPerEndpoint)
{
    CarDetails cars;
    EXPECT_TRUE(cars.Add({2, "Chief", 0}));
    // The duplicate endpoint is refused and its first entry kept.
    EXPECT_FALSE(cars.Add({2, "Hunter", 1}));
    EXPECT_TRUE(cars.Add({3, "Hunter", 1}));
    EXPECT_EQ(cars.entries, (std::vector<CarDetailsEntry>{{2, "Chief", 0}, {3, "Hunter", 1}}));
}

// The count of each body sits right after the header (after the requesting endpoint for
// PlayersAddRequest).
void SetU32(Bytes& bytes, std::size_t at, uint32_t value)
{
    // Overwrites the four bytes at the offset, little-endian.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

template <typename T>
void ExpectRefused(const char* message, const Bytes& bytes, const char* what)
{
    T decoded;
    EXPECT_FALSE(Read(bytes, decoded)) << message << ": " << what;
}

// For one good message: every shorter prefix, one trailing byte, counts far beyond the data, and a
// changed type id must each fail.
template <typename T>
void ExpectHostileInputsRefused(const char* message, const Bytes& good, std::size_t countAt)
{
    T decoded;
    ASSERT_TRUE(Read(good, decoded)) << message;
    for (std::size_t size = 0; size < good.size(); ++size)
        ExpectRefused<T>(message, Bytes(good.begin(), good.begin() + size), "cut short");
    Bytes longer = good;
    longer.push_back(0);
    ExpectRefused<T>(message, longer, "a byte left over");
    // Values near the signed and unsigned limits, plus 9. Nine entries are more than any golden
    // body's remaining bytes can hold, and one past the 8-player limit.
    const uint32_t counts[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 9};
    for (uint32_t count : counts) {
        Bytes hostile = good;
        SetU32(hostile, countAt, count);
        ExpectRefused<T>(message, hostile, "huge count");
    }
    Bytes otherType = good;
    // Byte 2 is the first byte of the type id, just after the 2-byte addressee.
    otherType[2] ^= 1;
    ExpectRefused<T>(message, otherType, "another type id");
}

TEST(SetupMessages, TruncatedHugeCountAndLeftoverInputsAreRefusedWhole)
{
    // The count sits at offset 6: 2 bytes of addressee plus 4 of type id. PlayersAddRequest's
    // count is at 8, after its 2-byte requesting endpoint.
    ExpectHostileInputsRefused<HotSpotList>("HotSpotList", HotSpotListBytes(), 6);
    ExpectHostileInputsRefused<GridPosition>("GridPosition", GridPositionBytes(), 6);
    ExpectHostileInputsRefused<CarDetails>("CarDetails", CarDetailsBytes(), 6);
    ExpectHostileInputsRefused<vell::PlayersLeave>("PlayersLeave", PlayersLeaveBytes(), 6);
    ExpectHostileInputsRefused<vell::PlayersAddRequest>("PlayersAddRequest", PlayersAddRequestBytes(), 8);
}

template <typename T>
void ExpectHugeLengthRefused(const char* what, const Bytes& good, std::size_t lengthAt)
{
    // Each length exceeds the bytes left in the message.
    for (uint32_t length : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x00010000u}) {
        Bytes hostile = good;
        SetU32(hostile, lengthAt, length);
        ExpectRefused<T>(what, hostile, "huge string length");
    }
}

TEST(SetupMessages, HugeStringLengthsAreRefused)
{
    // Offset 12 is the car name's length: 6 header bytes, the 4-byte count, then the first entry's
    // 2-byte endpoint id.
    ExpectHugeLengthRefused<CarDetails>("car name", CarDetailsBytes(), 12);
    // Offset 12 is the online id's length, after the header, the requesting endpoint and the
    // count. Offset 16 is the name's length, after the empty online id's 4-byte length.
    ExpectHugeLengthRefused<vell::PlayersAddRequest>("online id", PlayersAddRequestBytes(), 12);
    ExpectHugeLengthRefused<vell::PlayersAddRequest>("player name", PlayersAddRequestBytes(), 16);
}

TEST(SetupMessages, ListsOfTheLimitAreReadAndOneMoreIsRefused)
{
    GridPosition grid;
    // Eight entries, the player limit, are read back; adding a ninth makes the reader refuse.
    for (int16_t id = 0; id < 8; ++id)
        grid.entries.push_back({id, uint8_t(7 - id)});
    GridPosition decoded;
    EXPECT_TRUE(Read(Written(grid), decoded));
    grid.entries.push_back({8, 0});
    EXPECT_FALSE(Read(Written(grid), decoded));

    HotSpotList hotSpots;
    // Exactly kMaxHotSpots indexes are accepted; one more is refused.
    hotSpots.indexes.assign(HotSpotList::kMaxHotSpots, 3);
    HotSpotList decodedSpots;
    EXPECT_TRUE(Read(Written(hotSpots), decodedSpots));
    hotSpots.indexes.push_back(3);
    EXPECT_FALSE(Read(Written(hotSpots), decodedSpots));
}

}  // namespace
