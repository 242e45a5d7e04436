/*
 * Exercises the spline-key array kinds end to end: element editing through a member and through an
 * accessor, each kind's text form, colour byte rounding, and the binary layout checked against
 * fixtures built word by word. Also covered are the keep-count and copy-into-existing attributes,
 * failure on cut input, the checksum fold and memory usage. cCurveOwner holds one array per kind
 * plus a float2 array reached only through Keys. ReadFrom and ExpectRoundTrip wrap a memory
 * stream, so a test can read a property's bytes and then check the word right after them.
 */
#include "engine/core/reflection/property_spline_array.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Key arrays held directly, and float2 keys behind an accessor.
class cCurveOwner : public cObject {
public:
    // Forwards every array operation to backing. The last argument is what the storage test later
    // expects as the accessed property's memory usage.
    int32_t Keys(int32_t op, int32_t index, cSplineKeyFloat2* value)
    {
        return ServeArrayOperation(backing, op, index, value, 77);
    }

    cSplineArrayFloat sizes;
    cSplineArrayFloat2 offsets;
    cSplineArrayFloat3 velocities;
    cSplineArrayFloat4 tints;
    cSplineArrayColor colors;
    cSplineArrayFloat2 backing;
};

// Opens the fixture with no stream header, so the array's count word is the first thing read.
template <typename Kind>
bool ReadFrom(const Kind& property, cObject& owner, const FixtureBytes& bytes, uint32_t* next = nullptr)
{
    cFixMemoryStream stream(bytes.Data(), bytes.Size());
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    const bool read = property.ReadBinary(&owner, stream);
    // Reading the word after the array proves the property consumed exactly its own bytes, no more
    // and no less.
    if (next != nullptr) {
        EXPECT_TRUE(stream.ReadU32(*next));
    }
    return read;
}

// Writes the elements, checks the size, reads them into a fresh owner and compares.
template <typename Kind>
void ExpectRoundTrip(const Kind& property, std::initializer_list<const char16_t*> elements, std::size_t size)
{
    // A second, empty owner receives the bytes, so nothing left over from writing can make the
    // comparison pass.
    cCurveOwner owner;
    cCurveOwner back;
    for (const char16_t* element : elements) {
        property.InsertFromString(&owner, -1, cStringW(element));
    }
    // The expected size is the 4-byte count word plus each key's binary size.
    const std::vector<uint8_t> bytes = Written(property, owner);
    EXPECT_EQ(bytes.size(), size) << property.Name().Text();
    FixtureBytes file;
    file.Raw(bytes.data(), bytes.size());
    EXPECT_TRUE(ReadFrom(property, back, file)) << property.Name().Text();
    // Compares element texts, so equal floats and equal channel bytes are what must match.
    EXPECT_EQ(ElementTexts(property, back), ElementTexts(property, owner)) << property.Name().Text();
}

}  // namespace

TEST(PropertySplineArrayElements, InsertReplaceAndRemoveByIndexDirectOrThroughTheAccessor)
{
    using Op = ArrayOp;
    // Each step gives the operation, index, input text, the expected elements joined by " | ", and
    // the reason. Out-of-range indices append on insert and are ignored on replace and remove.
    const ArrayStep steps[] = {
        {Op::Insert, -1, u"0, 1, 1, 0, 0", "0, 1, 1, 0, 0", "-1 appends"},
        {Op::Insert, -1, u"1 2 2 0 0", "0, 1, 1, 0, 0 | 1, 2, 2, 0, 0", "any one separator"},
        {Op::Insert, -1, u"2, 3", "0, 1, 1, 0, 0 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0", "missing numbers read as 0"},
        {Op::Insert, 7, u"3", "0, 1, 1, 0, 0 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0 | 3, 0, 0, 0, 0",
         "index 7 of 3 keys appends"},
        {Op::Insert, 0, u"-1, 5, 5, 0.5, 0.5", "-1, 5, 5, 0.5, 0.5 | 0, 1, 1, 0, 0 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0 | 3, 0, 0, 0, 0",
         "index 0 becomes key 0, the others move up"},
        {Op::Replace, 4, u"9, 9, 9, 9, 9", "-1, 5, 5, 0.5, 0.5 | 0, 1, 1, 0, 0 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0 | 9, 9, 9, 9, 9",
         "FromString replaces"},
        {Op::Replace, 5, u"8", "-1, 5, 5, 0.5, 0.5 | 0, 1, 1, 0, 0 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0 | 9, 9, 9, 9, 9",
         "replacing outside the array does nothing"},
        {Op::Remove, 1, nullptr, "-1, 5, 5, 0.5, 0.5 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0 | 9, 9, 9, 9, 9",
         "later keys move down"},
        {Op::Remove, -1, nullptr, "-1, 5, 5, 0.5, 0.5 | 1, 2, 2, 0, 0 | 2, 3, 0, 0, 0 | 9, 9, 9, 9, 9",
         "removing outside the array does nothing"},
        {Op::Clear, 0, nullptr, "", "Clear empties"},
    };
    cCurveOwner owner;
    const cPropertySplineArrayFloat2 direct("Offsets", &cCurveOwner::offsets);
    const cPropertySplineArrayFloat2 accessed("Backed", &cCurveOwner::Keys);
    // Both runs share one owner; the last step clears the array, so the accessor run starts empty
    // and the two arrays are checked empty afterwards.
    for (const cPropertySplineArrayFloat2* property : {&direct, &accessed}) {
        ExpectArraySteps(*property, owner, steps);
    }
    EXPECT_EQ(owner.offsets.Count(), 0);
    EXPECT_EQ(owner.backing.Count(), 0);
}

TEST(PropertySplineArrayText, EveryKeyWritesTimeValueAndTangentsWithTheFloatRule)
{
    cCurveOwner owner;
    struct Case {
        const cProperty& property;
        const char16_t* text;
        const char* written;
        const char* why;
    };
    const cPropertySplineArrayFloat sizes("Sizes", &cCurveOwner::sizes);
    const cPropertySplineArrayFloat3 velocities("Velocities", &cCurveOwner::velocities);
    const cPropertySplineArrayFloat4 tints("Tints", &cCurveOwner::tints);
    // Sizes keys hold 3 floats, velocities 7 and tints 9. The tints cases show ten numbers cut to
    // nine and 0.123456789 kept to eight significant digits.
    const Case cases[] = {
        {sizes, u"0.25, 3, -1", "0.25, 3, -1", "time, value, tangent"},
        {sizes, u"1e-36, 1e36, nan", "0, 1e+35, 0", "tiny to 0, huge clamped, no nan form"},
        {velocities, u"1, 2, 3, 4, 5, 6, 7", "1, 2, 3, 4, 5, 6, 7", "seven floats"},
        {tints, u"1, 2, 3, 4, 5, 6, 7, 8, 9, 10", "1, 2, 3, 4, 5, 6, 7, 8, 9", "nine floats, the rest ignored"},
        {tints, u"0.123456789", "0.12345679, 0, 0, 0, 0, 0, 0, 0, 0", "%.8g"},
    };
    for (const Case& c : cases) {
        // On an empty array index 0 is outside it, so FromString must leave the count at 0.
        c.property.FromString(&owner, 0, cStringW(c.text));
        EXPECT_EQ(c.property.GetCount(&owner), 0) << c.why << ": FromString adds no key";
        c.property.InsertFromString(&owner, -1, cStringW(c.text));
        // InsertFromString at -1 appends, so the new key is the last index.
        const int32_t last = c.property.GetCount(&owner) - 1;
        EXPECT_EQ(Narrow(c.property.ToString(&owner, last)), c.written) << c.why;
        // Clearing keeps each case starting from an empty array for the FromString check above.
        c.property.Clear(&owner);
    }
}

TEST(PropertySplineArrayText, ColorKeyChannelsRoundToTheNearestByte)
{
    struct Case {
        const char16_t* text;
        cColor color;
        const char* written;
        const char* why;
    };
    // First case channels: 254.6 to 255, -3 to 0, 300 to 255, 128 stays. In the third, the empty
    // field reads 0 and 1e30 clamps to 255, while the time keeps its fraction.
    const Case cases[] = {
        {u"0.5, 254.6, -3, 300, 128, 0, 0, 0, 0", {{255, 0, 255, 128}}, "0.5, 255, 0, 255, 128, 0, 0, 0, 0",
         "rounded, below 0 to 0, above 255 to 255"},
        {u"1, 0.49, 0.5, -0.7, 254.49, 1.5, -2, 0.25, 9", {{0, 1, 0, 254}}, "1, 0, 1, 0, 254, 1.5, -2, 0.25, 9",
         "v + 0.5 truncated toward zero; the tangents are plain floats"},
        {u"2,,1e30", {{0, 255, 0, 0}}, "2, 0, 255, 0, 0, 0, 0, 0, 0", "empty and missing numbers read 0"},
    };
    for (const Case& c : cases) {
        cCurveOwner owner;
        const cPropertySplineArrayColor colors("Colors", &cCurveOwner::colors);
        colors.InsertFromString(&owner, -1, cStringW(c.text));
        ASSERT_EQ(owner.colors.Count(), 1) << c.why;
        // Checks the stored bytes directly, apart from how they print.
        EXPECT_TRUE(owner.colors[0].color == c.color) << c.why;
        EXPECT_EQ(Narrow(colors.ToString(&owner, 0)), c.written) << c.why;
    }
}

TEST(PropertySplineArrayBinary, EveryKeyReadsBackWhatItWrote)
{
    // Per-key sizes: float 12, float2 20, float3 28, float4 36, colour 24 bytes, each after the
    // count word. The accessed property uses the same layout as the member.
    ExpectRoundTrip(cPropertySplineArrayFloat("Sizes", &cCurveOwner::sizes), {u"0, 1, 2", u"1, -2.5, 1e-30"}, 4 + 2 * 12);
    ExpectRoundTrip(cPropertySplineArrayFloat2("Offsets", &cCurveOwner::offsets), {u"1, 2, 3, 4, 5"}, 4 + 20);
    ExpectRoundTrip(cPropertySplineArrayFloat3("Velocities", &cCurveOwner::velocities), {u"1, 2, 3, 4, 5, 6, 7"}, 4 + 28);
    ExpectRoundTrip(cPropertySplineArrayFloat4("Tints", &cCurveOwner::tints), {u"1", u"2", u"3"}, 4 + 3 * 36);
    ExpectRoundTrip(cPropertySplineArrayColor("Colors", &cCurveOwner::colors), {u"0, 1, 2, 3, 4, 5, 6, 7, 8"}, 4 + 24);
    ExpectRoundTrip(cPropertySplineArrayFloat2("Backed", &cCurveOwner::Keys), {u"1, 2", u"3, 4"}, 4 + 2 * 20);
}

TEST(PropertySplineArrayBinary, EmptyArrayIsTheSingleWordZero)
{
    cCurveOwner owner;
    const cPropertySplineArrayFloat4 tints("Tints", &cCurveOwner::tints);
    // An empty array writes nothing but its zero count word.
    EXPECT_EQ(Written(tints, owner), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(PropertySplineArrayBinary, ReadsFixturesAssembledFromTheLayout)
{
    // Count 2, then six float words, then a sentinel word that must remain unread by the property.
    const FixtureBytes floats = FixtureBytes()
                                    .U32(2)                                          // key count
                                    .U32(0x00000000).U32(0x3F800000).U32(0x40000000)  // 0, 1, 2
                                    .U32(0x3F000000).U32(0xBF800000).U32(0x00000000)  // 0.5, -1, 0
                                    .U32(0xCAFEF00D);                                 // what follows
    const FixtureBytes colors = FixtureBytes()
                                    .U32(1)
                                    .U32(0x3F800000)                                 // time 1
                                    .U8(0x10).U8(0x20).U8(0x30).U8(0xFF)             // colour bytes in memory order
                                    .U32(0x3F800000).U32(0x40000000).U32(0xBF800000).U32(0x3F000000)  // 1, 2, -1, 0.5
                                    .U32(0xCAFEF00D);
    cCurveOwner owner;
    // A key already present shows that reading replaces the array rather than appending.
    owner.sizes.PushBack({9, 9, 9});
    const cPropertySplineArrayFloat sizes("Sizes", &cCurveOwner::sizes);
    const cPropertySplineArrayColor colorKeys("Colors", &cCurveOwner::colors);
    uint32_t next = 0;
    EXPECT_TRUE(ReadFrom(sizes, owner, floats, &next));
    EXPECT_EQ(ElementTexts(sizes, owner), "0, 1, 2 | 0.5, -1, 0") << "the old key is cleared";
    EXPECT_EQ(next, 0xCAFEF00Du) << "exactly the array's bytes are consumed";
    EXPECT_TRUE(ReadFrom(colorKeys, owner, colors, &next));
    // The colour bytes 0x10, 0x20, 0x30 and 0xFF show as 16, 32, 48 and 255.
    EXPECT_EQ(ElementTexts(colorKeys, owner), "1, 16, 32, 48, 255, 1, 2, -1, 0.5");
    EXPECT_EQ(next, 0xCAFEF00Du) << "a colour key is 24 bytes";

    // Writing back must give the fixture minus its trailing word, which ties the write order to
    // the read order.
    EXPECT_EQ(Written(sizes, owner), std::vector<uint8_t>(floats.Bytes().begin(), floats.Bytes().end() - 4));
    EXPECT_EQ(Written(colorKeys, owner), std::vector<uint8_t>(colors.Bytes().begin(), colors.Bytes().end() - 4));
}

TEST(PropertySplineArrayBinary, KeptCountAssignsByIndexAndDropsTheRest)
{
    const FixtureBytes file = FixtureBytes()
                                  .U32(3)
                                  .U32(0x3F800000).U32(0).U32(0)   // 1, 0, 0
                                  .U32(0x40000000).U32(0).U32(0)   // 2, 0, 0
                                  .U32(0x40400000).U32(0).U32(0)   // 3, 0, 0
                                  .U32(0xCAFEF00D);
    struct Case {
        int32_t current;
        bool keepCount;
        const char* elements;
        const char* why;
    };
    // With keep-count the stored keys assign by index: one current key takes the first and the
    // other two are read and dropped. Four current keys take all three and the fourth keeps its
    // 7s. Without the attribute the array becomes the three stored keys.
    const Case cases[] = {
        {1, true, "1, 0, 0", "one kept, two read and dropped"},
        {4, true, "1, 0, 0 | 2, 0, 0 | 3, 0, 0 | 7, 7, 7", "keys beyond the stored ones stay"},
        {1, false, "1, 0, 0 | 2, 0, 0 | 3, 0, 0", "without the attribute the array is replaced"},
    };
    for (const Case& c : cases) {
        cCurveOwner owner;
        for (int32_t i = 0; i < c.current; ++i) {
            owner.sizes.PushBack({7, 7, 7});
        }
        cPropertySplineArrayFloat sizes("Sizes", &cCurveOwner::sizes);
        if (c.keepCount) {
            sizes.Attributes().Set(kPropAttrKeepArrayCount);
        }
        uint32_t next = 0;
        EXPECT_TRUE(ReadFrom(sizes, owner, file, &next)) << c.why;
        EXPECT_EQ(ElementTexts(sizes, owner), c.elements) << c.why;
        // Even when keys are dropped, the stream must be past all three, or the next property
        // would read garbage.
        EXPECT_EQ(next, 0xCAFEF00Du) << c.why << ": all stored keys consumed";
    }
}

TEST(PropertySplineArrayBinary, TruncatedOrHostileInputFailsKeepingWhatWasRead)
{
    struct Case {
        FixtureBytes bytes;
        int32_t count;
        const char* why;
    };
    // Two bytes cannot hold the count word. The second case has one complete 24-byte key before
    // the cut. The third is cut inside the first key's colour bytes. The last has a count far
    // above the 24 bytes behind it, which hold exactly one key.
    const Case cases[] = {
        {FixtureBytes{0, 0}, -1, "a cut count leaves the array alone"},
        {FixtureBytes().U32(2).U32(0x3F800000).U8(0x10).U8(0x20).U8(0x30).U8(0x40).Repeat(0, 16).U32(0), 1,
         "the second key cut after its time"},
        {FixtureBytes().U32(1).U32(0x3F800000).U8(0x10).U8(0x20), 0, "colour bytes cut"},
        {FixtureBytes().U32(0x40000000).U32(0x3F800000).Repeat(0, 20), 1, "a hostile count"},
    };
    for (const Case& c : cases) {
        cCurveOwner owner;
        // A pre-existing key shows that only a failed count read keeps it; once the count is read
        // the old keys are gone, as the zero-count case shows.
        owner.colors.PushBack({5, {{1, 2, 3, 4}}, {0, 0, 0, 0}});
        const cPropertySplineArrayColor colors("Colors", &cCurveOwner::colors);
        EXPECT_FALSE(ReadFrom(colors, owner, c.bytes)) << c.why;
        if (c.count < 0) {
            EXPECT_EQ(ElementTexts(colors, owner), "5, 1, 2, 3, 4, 0, 0, 0, 0") << c.why;
        } else {
            EXPECT_EQ(owner.colors.Count(), c.count) << c.why << ": keys read stay";
            // Storage grows with what the stream actually holds, not with the count it claims.
            EXPECT_LE(owner.colors.Capacity(), 4) << c.why << ": storage only for what the stream holds";
        }
    }
}

TEST(PropertySplineArrayCopy, ReplacesTheDestinationOrFillsItsExistingKeys)
{
    struct Case {
        bool intoExisting;
        int32_t destinationCount;
        const char* elements;
        const char* why;
    };
    // Without the attribute the destination is cleared and gets all three source keys. With it,
    // existing destination keys are assigned by index and extra destination keys stay as they
    // were.
    const Case cases[] = {
        {false, 1, "1, 1, 1 | 2, 2, 2 | 3, 3, 3", "cleared and every key appended"},
        {true, 1, "1, 1, 1", "one existing key assigned"},
        {true, 4, "1, 1, 1 | 2, 2, 2 | 3, 3, 3 | 9, 9, 9", "three assigned, the fourth stays"},
    };
    for (const Case& c : cases) {
        cCurveOwner source;
        cCurveOwner destination;
        for (float v : {1.0f, 2.0f, 3.0f}) {
            source.sizes.PushBack({v, v, v});
        }
        for (int32_t i = 0; i < c.destinationCount; ++i) {
            destination.sizes.PushBack({9, 9, 9});
        }
        cPropertySplineArrayFloat sizes("Sizes", &cCurveOwner::sizes);
        if (c.intoExisting) {
            sizes.Attributes().Set(kPropAttrCopyIntoExisting);
        }
        cObjectCopy context(0);
        sizes.Copy(&source, &destination, context, 0);
        EXPECT_EQ(ElementTexts(sizes, destination), c.elements) << c.why;
    }
}

TEST(PropertySplineArrayChecksum, FoldsTheCountAndEveryKeyText)
{
    cCurveOwner owner;
    const cPropertySplineArrayColor colors("Colors", &cCurveOwner::colors);
    cNoObjects checksummer;
    // The expected empty value is the seed folded with count 0.
    EXPECT_EQ(colors.Checksum(&owner, checksummer), 0xAAAAAAAAu) << "empty: the seed folded with count 0";

    // "0, 255" parses to time 0 and first channel 255, with every other slot 0, so its text is the
    // full nine-number form below.
    colors.InsertFromString(&owner, -1, cStringW(u"0, 255"));
    // Folds the count first, then the hash of each key's text in order.
    const uint32_t once = FoldChecksum(FoldChecksum(kChecksumSeed, 1), cStringW(u"0, 255, 0, 0, 0, 0, 0, 0, 0").Hash());
    EXPECT_EQ(colors.Checksum(&owner, checksummer), once) << "count 1, then the hash of the key's text";
}

TEST(PropertySplineArrayStorage, MemoryIsCapacityTimesKeySizePlus16OrTheAccessorsAnswer)
{
    cCurveOwner owner;
    owner.sizes.Reserve(8);
    owner.offsets.Reserve(8);
    owner.velocities.Reserve(8);
    owner.tints.Reserve(8);
    owner.colors.Reserve(8);
    const cPropertySplineArrayFloat sizes("Sizes", &cCurveOwner::sizes);
    const cPropertySplineArrayFloat2 offsets("Offsets", &cCurveOwner::offsets);
    const cPropertySplineArrayFloat3 velocities("Velocities", &cCurveOwner::velocities);
    const cPropertySplineArrayFloat4 tints("Tints", &cCurveOwner::tints);
    const cPropertySplineArrayColor colors("Colors", &cCurveOwner::colors);
    const cPropertySplineArrayFloat2 backed("Backed", &cCurveOwner::Keys);
    struct Case {
        const cProperty& property;
        uint32_t bytes;
    };
    // Member arrays report capacity 8 times key size plus 16. The accessed one reports whatever
    // Keys answers.
    const Case cases[] = {
        {sizes, 8 * 12 + 16}, {offsets, 8 * 20 + 16}, {velocities, 8 * 28 + 16},
        {tints, 8 * 36 + 16}, {colors, 8 * 24 + 16}, {backed, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.property.GetMemoryUsage(&owner, nullptr, 0), c.bytes) << c.property.Name().Text();
        EXPECT_TRUE(c.property.IsArray());
    }
    velocities.Reserve(&owner, 4);
    // Reserving below the current capacity of 8 leaves it at 8.
    EXPECT_EQ(velocities.GetCapacity(&owner), 8) << "reserve never shrinks";
    velocities.Reserve(&owner, 10);
    EXPECT_EQ(velocities.GetCapacity(&owner), 10);
}
