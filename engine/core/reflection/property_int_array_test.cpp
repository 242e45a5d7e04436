/*
 * Tests the signed and unsigned 32-bit integer array kinds in text and binary form. The text tests
 * run a table of parse, range and format cases through both FromString and InsertFromString. The
 * element tests check growth, insertion, removal, memory use and Clear. The binary tests read word
 * fixtures, compare the rewritten bytes, and check the kept-count attribute and input that ends
 * early or claims more elements than it holds.
 */
#include "engine/core/reflection/property_int_array.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/attribute.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cListOwner : public cObject {
public:
    cArray<int32_t> offsets;
    cArray<uint32_t> ids;
};

// Joins every element's text with " | ", so the tests can compare whole arrays as one string.
std::string Elements(const cProperty& property, const cObject& owner)
{
    std::string text;
    for (int32_t i = 0; i < property.GetCount(&owner); ++i) {
        text += (i > 0 ? " | " : "") + Narrow(property.ToString(&owner, i));
    }
    return text;
}

}  // namespace

TEST(PropertyIntArrayText, ElementsParseBase10AndAreWrappedOrClampedWithTheirOwnExtension)
{
    struct Case {
        bool isUnsigned;
        int32_t rangeId;  // 0: none
        double low, high;
        const char16_t* text;
        const char* written;
        const char* why;
    };
    const Case cases[] = {
        {false, 0, 0, 0, u"-42", "-42", "signed"},
        {false, 0, 0, 0, u"010", "10", "a leading 0 is no octal prefix"},
        {false, 0, 0, 0, u"0x1F", "0", "no hexadecimal: the parse stops at x"},
        {false, 0, 0, 0, u"", "0", "empty text 0"},
        {false, 0, 0, 0, u"  +7 apples", "7", "white space and sign, stops at the first non-digit"},
        {false, 0, 0, 0, u"99999999999", "2147483647", "saturates at the signed limit"},
        {false, 0, 0, 0, u"-99999999999", "-2147483648", "saturates at the signed limit below"},
        {true, 0, 0, 0, u"4000000000", "4000000000", "unsigned above 2^31 written %u"},
        {true, 0, 0, 0, u"-1", "4294967295", "minus negates modulo 2^32"},
        {true, 0, 0, 0, u"99999999999", "4294967295", "saturates at 4294967295"},
        {true, 0, 0, 0, u"abc", "0", "no digits 0"},
        {false, kPropAttrClampRange, 0, 100, u"-1", "0", "signed -1 is below the range"},
        {true, kPropAttrClampRange, 0, 100, u"-1", "100", "unsigned -1 is 4294967295, zero-extended: above it"},
        {false, kPropAttrWrapRange, 0, 10, u"-3", "7", "signed wraps from below"},
        {true, kPropAttrWrapRange, 0, 10, u"4294967295", "5", "4294967295 mod 10"},
        {false, kPropAttrClampRange, -5e9, 5e9, u"123", "123", "64-bit bounds hold every 32-bit value"},
    };
    for (const Case& c : cases) {
        cListOwner owner;
        cPropertyS32Array offsets("Offsets", &cListOwner::offsets);
        cPropertyU32Array ids("Ids", &cListOwner::ids);
        cProperty& property = c.isUnsigned ? static_cast<cProperty&>(ids) : offsets;
        // The range object and both properties live only for this iteration, so the inserted
        // attribute never outlives its property.
        cAttributeVec2 range(c.rangeId, c.low, c.high);
        if (c.rangeId != 0) {
            property.Attributes().Insert(&range);
        }
        // Seeding element 0 lets FromString replace an existing element while InsertFromString
        // appends, so both paths parse the same text.
        property.InsertFromString(&owner, -1, cStringW(u"1"));
        property.FromString(&owner, 0, cStringW(c.text));
        property.InsertFromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Elements(property, owner), std::string(c.written) + " | " + c.written)
            << c.why << ": FromString and InsertFromString alike";
    }
}

TEST(PropertyIntArrayElements, InsertGrowsByFourAndRemoveMovesLaterElementsDown)
{
    cListOwner owner;
    const cPropertyS32Array offsets("Offsets", &cListOwner::offsets);
    // Five appends fill four slots and force one growth step.
    for (const char16_t* text : {u"1", u"2", u"3", u"4", u"5"}) {
        offsets.InsertFromString(&owner, -1, cStringW(text));
    }
    EXPECT_EQ(offsets.GetCapacity(&owner), 8) << "full at 4, grown by 4";
    // Inserting at 2 shifts 3, 4 and 5 up by one.
    offsets.InsertFromString(&owner, 2, cStringW(u"9"));
    EXPECT_EQ(Elements(offsets, owner), "1 | 2 | 9 | 3 | 4 | 5");
    offsets.RemoveAt(&owner, 0);
    EXPECT_EQ(Elements(offsets, owner), "2 | 9 | 3 | 4 | 5");
    // Usage follows capacity, not count: 8 slots of 4 bytes though only 5 are used, plus 16.
    EXPECT_EQ(offsets.GetMemoryUsage(&owner, nullptr, 0), 8u * 4 + 16);
    offsets.Clear(&owner);
    EXPECT_EQ(offsets.GetCount(&owner), 0);
    EXPECT_EQ(offsets.GetCapacity(&owner), 8) << "Clear keeps the storage";
}

TEST(PropertyIntArrayBinary, ReadsAFixtureAssembledFromTheLayoutAndWritesItBack)
{
    // A count of 3 and three words, then one trailing word that is not part of the array; reading
    // it afterwards shows exactly three elements were consumed.
    const FixtureBytes file = FixtureBytes().U32(3).U32(0xFFFFFFFF).U32(0x80000000).U32(7).U32(0xCAFEF00D);
    struct Case {
        bool isUnsigned;
        const char* elements;
    };
    const Case cases[] = {
        {false, "-1 | -2147483648 | 7"},
        {true, "4294967295 | 2147483648 | 7"},
    };
    for (const Case& c : cases) {
        cListOwner owner;
        // The preset element must be gone after the read.
        owner.offsets.PushBack(5);
        owner.ids.PushBack(5);
        const cPropertyS32Array offsets("Offsets", &cListOwner::offsets);
        const cPropertyU32Array ids("Ids", &cListOwner::ids);
        cFixMemoryStream stream(file.Data(), file.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(c.isUnsigned ? ids.ReadBinary(&owner, stream) : offsets.ReadBinary(&owner, stream));
        const cProperty& property = c.isUnsigned ? static_cast<const cProperty&>(ids) : offsets;
        EXPECT_EQ(Elements(property, owner), c.elements) << "the old element is cleared";
        uint32_t next = 0;
        EXPECT_TRUE(stream.ReadU32(next));
        EXPECT_EQ(next, 0xCAFEF00Du);
        // The written form is the count and the elements, so it matches the fixture without its
        // last word.
        const std::vector<uint8_t> expected(file.Bytes().begin(), file.Bytes().end() - 4);
        EXPECT_EQ(c.isUnsigned ? Written(ids, owner) : Written(offsets, owner), expected);
    }
}

// The array keeps its count of 1, so only the first value lands. The other two words are still
// read past, and the trailing word comes next.
TEST(PropertyIntArrayBinary, KeptCountOfOneSetsElementZeroAndConsumesAllThree)
{
    const FixtureBytes file = FixtureBytes().U32(3).U32(10).U32(20).U32(30).U32(0xCAFEF00D);
    cListOwner owner;
    owner.ids.PushBack(1);
    cPropertyU32Array ids("Ids", &cListOwner::ids);
    ids.Attributes().Set(kPropAttrKeepArrayCount);
    cFixMemoryStream stream(file.Data(), file.Size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    EXPECT_TRUE(ids.ReadBinary(&owner, stream));
    EXPECT_EQ(Elements(ids, owner), "10");
    uint32_t next = 0;
    EXPECT_TRUE(stream.ReadU32(next));
    EXPECT_EQ(next, 0xCAFEF00Du);
}

TEST(PropertyIntArrayBinary, TruncatedOrHostileInputFailsKeepingWhatWasRead)
{
    struct Case {
        FixtureBytes bytes;
        const char* elements;
        const char* why;
    };
    // Three bytes cannot hold a count; the other rows end before their count is met, including one
    // claiming 2147483647 elements with only one present.
    const Case cases[] = {
        {FixtureBytes{0, 0, 0}, "5", "a cut count leaves the array alone"},
        {FixtureBytes().U32(3).U32(1).U32(2), "1 | 2", "count 3, two elements"},
        {FixtureBytes().U32(2).U32(1).U16(2), "1", "the second element cut"},
        {FixtureBytes().U32(0x7FFFFFFF).U32(1), "1", "a hostile count"},
    };
    for (const Case& c : cases) {
        cListOwner owner;
        owner.offsets.PushBack(5);
        const cPropertyS32Array offsets("Offsets", &cListOwner::offsets);
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_FALSE(offsets.ReadBinary(&owner, stream)) << c.why;
        EXPECT_EQ(Elements(offsets, owner), c.elements) << c.why;
        EXPECT_LE(owner.offsets.Capacity(), 4) << c.why << ": storage only for what the stream holds";
    }
}
