/*
 * Tests for the byte archive and the message type id. Values go through a writer into a byte
 * vector, the bytes are compared with expectations written by hand, and they are then read back or
 * replaced by hostile bytes. The tests pin down the wire format every session message depends on:
 * widths, byte order, string and list counts, an enumeration cut to one byte, and a reader that
 * stays failed once it fails.
 */
#include "game/session/byte_archive.h"
#include "game/session/message_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Runs a serialise callback against a fresh writer and returns the bytes appended. The cast means
// the callback sees only the base interface, as message routines do.
template <typename Serialize>
std::vector<uint8_t> Written(Serialize serialize)
{
    std::vector<uint8_t> bytes;
    ByteArchiveWriter writer(bytes);
    serialize(static_cast<ByteArchive&>(writer));
    return bytes;
}

// Calls all sixteen operations in the interface's order, so the expected bytes also show each
// width. For example, wide character, boolean and double take 2 + 1 + 8 = 11 bytes before the
// extended value.
TEST(ByteArchive, EachValueOperationWritesItsWidthLittleEndianAndReadsItBack)
{
    char16_t wide = 0x1234;
    bool truth = true;
    double real = 1.5;
    long double extended = -2.0;
    float single = 0.25f;
    int64_t big = -2;
    uint64_t ubig = 0x0102030405060708ull;
    int32_t longValue = -3;
    uint32_t ulongValue = 0xA1B2C3D4u;
    int32_t intValue = 7;
    uint32_t uintValue = 8;
    int16_t shortValue = -300;
    uint16_t ushortValue = 0xBEEF;
    char character = 'z';
    int8_t schar = -1;
    uint8_t uchar = 200;
    const std::vector<uint8_t> bytes = Written([&](ByteArchive& a) {
        a.WideChar(wide); a.Bool(truth); a.Double(real); a.Extended(extended); a.Float(single);
        a.Int64(big); a.UInt64(ubig); a.Long(longValue); a.ULong(ulongValue); a.Int(intValue);
        a.UInt(uintValue); a.Short(shortValue); a.UShort(ushortValue); a.Char(character);
        a.SChar(schar); a.UChar(uchar);
    });
    // Signed values appear as two's complement, low byte first: -300 is 0xFED4 and is written as
    // 0xD4, 0xFE.
    const std::vector<uint8_t> expected = {
        0x34, 0x12,                                        // wide character
        0x01,                                              // boolean
        0, 0, 0, 0, 0, 0, 0xF8, 0x3F,                      // double 1.5
        0, 0, 0, 0, 0, 0, 0x00, 0xC0,                      // extended -2.0 as a double
        0x00, 0x00, 0x80, 0x3E,                            // float 0.25
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,    // signed 64 -2
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,    // unsigned 64
        0xFD, 0xFF, 0xFF, 0xFF,                            // long -3
        0xD4, 0xC3, 0xB2, 0xA1,                            // unsigned long
        0x07, 0, 0, 0,                                     // int
        0x08, 0, 0, 0,                                     // unsigned int
        0xD4, 0xFE,                                        // short -300
        0xEF, 0xBE,                                        // unsigned short
        'z', 0xFF, 200};
    EXPECT_EQ(bytes, expected);

    // Reading must use exactly the bytes written. Remaining 0 with no failure shows that the
    // writer and reader agree on every width.
    ByteArchiveReader reader(bytes.data(), bytes.size());
    char16_t wide2 = 0; bool truth2 = false; double real2 = 0; long double extended2 = 0; float single2 = 0;
    int64_t big2 = 0; uint64_t ubig2 = 0; int32_t long2 = 0; uint32_t ulong2 = 0; int32_t int2 = 0;
    uint32_t uint2 = 0; int16_t short2 = 0; uint16_t ushort2 = 0; char char2 = 0; int8_t schar2 = 0;
    uint8_t uchar2 = 0;
    reader.WideChar(wide2); reader.Bool(truth2); reader.Double(real2); reader.Extended(extended2);
    reader.Float(single2); reader.Int64(big2); reader.UInt64(ubig2); reader.Long(long2); reader.ULong(ulong2);
    reader.Int(int2); reader.UInt(uint2); reader.Short(short2); reader.UShort(ushort2); reader.Char(char2);
    reader.SChar(schar2); reader.UChar(uchar2);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(wide2, wide); EXPECT_EQ(truth2, truth); EXPECT_EQ(real2, real); EXPECT_EQ(extended2, extended);
    EXPECT_EQ(single2, single); EXPECT_EQ(big2, big); EXPECT_EQ(ubig2, ubig); EXPECT_EQ(long2, longValue);
    EXPECT_EQ(ulong2, ulongValue); EXPECT_EQ(int2, intValue); EXPECT_EQ(uint2, uintValue);
    EXPECT_EQ(short2, shortValue); EXPECT_EQ(ushort2, ushortValue); EXPECT_EQ(char2, character);
    EXPECT_EQ(schar2, schar); EXPECT_EQ(uchar2, uchar);
}

// Encodings built from the primitive operations. Each case keeps its bytes beside its expectation,
// so a mismatch reports the case by name.
TEST(ByteArchive, CompositeEncodings)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> expected;
    };
    std::string empty;
    std::u16string emptyWide;
    std::string abc = "abc";
    // One code point outside the basic plane is a surrogate pair in UTF-16, so its count is 2
    // units and it takes 4 bytes.
    std::u16string nonBmp = u"\U0001F600";
    // 300 is 0x12C, so only its low byte 0x2C, which is 44, goes on the wire.
    uint32_t enumeration = 300;
    // -1 as a 16-bit value is 0xFFFF, the last two expected bytes of the list case.
    std::vector<int16_t> list = {1, -1};
    const Case cases[] = {
        {"an empty narrow string is its count only", Written([&](ByteArchive& a) { SerializeString(empty, a); }),
         {0, 0, 0, 0}},
        {"an empty wide string is its count only", Written([&](ByteArchive& a) { SerializeWideString(emptyWide, a); }),
         {0, 0, 0, 0}},
        {"a narrow string has no terminator", Written([&](ByteArchive& a) { SerializeString(abc, a); }),
         {3, 0, 0, 0, 'a', 'b', 'c'}},
        {"a character outside the basic plane counts 2 and takes 4 bytes",
         Written([&](ByteArchive& a) { SerializeWideString(nonBmp, a); }), {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"an enumeration travels as its low byte", Written([&](ByteArchive& a) { SerializeEnum(enumeration, a); }),
         {44}},
        {"a list is its count and its elements",
         Written([&](ByteArchive& a) { SerializeList(list, a, 2, [](int16_t& v, ByteArchive& on) { on.Short(v); }); }),
         {2, 0, 0, 0, 1, 0, 0xFF, 0xFF}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.bytes, test.expected) << test.what;
}

// The target starts as all ones and still reads back 44: the read replaces the whole value,
// zero-filled, rather than merging with it.
TEST(ByteArchive, AnEnumerationAbove255IsReadBackAsItsLowByte)
{
    uint32_t value = 300;
    const std::vector<uint8_t> bytes = Written([&](ByteArchive& a) { SerializeEnum(value, a); });
    uint32_t read = 0xFFFFFFFF;
    ByteArchiveReader reader(bytes.data(), bytes.size());
    SerializeEnum(read, reader);
    EXPECT_EQ(read, 44u);
}

// A valid count of 0 is no failure, yet it still discards the list's old contents.
TEST(ByteArchive, ReadingAListWithCountZeroEmptiesIt)
{
    const uint8_t bytes[] = {0, 0, 0, 0};
    std::vector<int16_t> list = {5, 6, 7};
    ByteArchiveReader reader(bytes, sizeof bytes);
    SerializeList(list, reader, 2, [](int16_t& v, ByteArchive& on) { on.Short(v); });
    EXPECT_FALSE(reader.Failed());
    EXPECT_TRUE(list.empty());
}

// Each hostile input goes to a string, a wide string and a list. The emptiness and capacity checks
// show nothing was grown to the hostile count before the failure.
TEST(ByteArchive, HostileCountsFailTheReaderBeforeAnythingIsResized)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // 0x7FFFFFFF passes the sign check but one byte cannot hold it. 0xFFFFFFFF reads as -1. A
    // count of 3 with 2 bytes left fails by one. Two bytes cannot even hold the count.
    const Case cases[] = {
        {"count 0x7FFFFFFF", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"one more than the bytes left", {3, 0, 0, 0, 'a', 'b'}},
        {"count cut short", {3, 0}},
    };
    for (const Case& test : cases) {
        std::string text = "kept";
        ByteArchiveReader reader(test.bytes.data(), test.bytes.size());
        SerializeString(text, reader);
        EXPECT_TRUE(reader.Failed()) << test.what;
        EXPECT_TRUE(text.empty()) << test.what;
        EXPECT_EQ(text.capacity(), std::string().capacity()) << test.what;

        std::u16string wide = u"kept";
        ByteArchiveReader wideReader(test.bytes.data(), test.bytes.size());
        SerializeWideString(wide, wideReader);
        EXPECT_TRUE(wideReader.Failed()) << test.what;
        EXPECT_TRUE(wide.empty()) << test.what;

        std::vector<int32_t> list;
        ByteArchiveReader listReader(test.bytes.data(), test.bytes.size());
        SerializeList(list, listReader, 4, [](int32_t& v, ByteArchive& on) { on.Int(v); });
        EXPECT_TRUE(listReader.Failed()) << test.what;
        EXPECT_EQ(list.capacity(), 0u) << test.what;
    }
}

// Three bytes cannot hold a 4-byte value. The 1-byte read that follows would fit in those
// untouched bytes, so its zero shows the failure is sticky.
TEST(ByteArchive, AFailedReaderGivesZerosFromThenOn)
{
    const uint8_t bytes[] = {1, 2, 3};
    ByteArchiveReader reader(bytes, sizeof bytes);
    uint32_t cut = 99;
    reader.UInt(cut);
    uint8_t next = 99;
    reader.UChar(next);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(cut, 0u);
    EXPECT_EQ(next, 0u);
}

// Two types that carry only a type name, differing by a prefix. The test expects their ids to
// differ.
struct NamedInVell {
    static constexpr const char* kTypeName = "vell::PeerLeave";
};
struct NamedBare {
    static constexpr const char* kTypeName = "PeerLeave";
};

TEST(MessageTypeId, IsTheNameHashOverUnsignedBytes)
{
    // h = c + h x 65599 from 0, worked by hand: "A" then 0x80 gives 65 x 65599 + 128.
    EXPECT_EQ(MessageTypeIdOfName("A\x80"), 0x0041107Fu);
    // An empty name gives 0. A single byte 0xFF gives 255 rather than a negative value, because
    // the bytes are taken as unsigned.
    EXPECT_EQ(MessageTypeIdOfName(""), 0u);
    EXPECT_EQ(MessageTypeIdOfName("\xFF"), 0xFFu);
    EXPECT_EQ(GetTypeId<NamedInVell>(), 0x083C9666u);
    EXPECT_EQ(GetTypeId<NamedBare>(), 0x62507495u);
    EXPECT_NE(GetTypeId<NamedInVell>(), GetTypeId<NamedBare>());
}

}  // namespace
