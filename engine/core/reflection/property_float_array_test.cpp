/*
 * Exercises the float array kinds on one owner holding direct cArray members and an
 * accessor-backed one: element edits by index, per-component clamp, wrap and scale, binary round
 * trips and a hand-built layout, kept-count reads, short or oversized input, copying with and
 * without copy-into-existing, checksums and memory use. The accessor Points logs each call and
 * forwards it to backing through ServeArrayOperation, whose last argument, 99, is what the memory
 * test expects it to report.
 */
#include "engine/core/reflection/property_float_array.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Float3 points held directly and behind an accessor that logs every operation.
class cCurveOwner : public cObject {
public:
    int32_t Points(int32_t op, int32_t index, float3* value)
    {
        log.emplace_back(op, index);
        // 99 is the answer for the memory query, checked in the storage test.
        return ServeArrayOperation(backing, op, index, value, 99);
    }

    cArray<float> weights;
    cArray<float2> curve;
    cArray<float3> points;
    cArray<float4> colors;
    cArray<float3> backing;
    std::vector<std::pair<int32_t, int32_t>> log;  // {op, index} of every accessor call
};

// Writes the elements, checks the size, reads them into a fresh owner and compares.
template <typename Kind>
void ExpectRoundTrip(const Kind& property, std::initializer_list<const char16_t*> elements, std::size_t size)
{
    cCurveOwner owner;
    cCurveOwner back;
    for (const char16_t* element : elements) {
        property.InsertFromString(&owner, -1, cStringW(element));
    }
    // A 4-byte count, then each element's words: two float2 elements give 4 + 2 * 8 = 20 bytes.
    const std::vector<uint8_t> bytes = Written(property, owner);
    EXPECT_EQ(bytes.size(), size) << property.Name().Text();
    cFixMemoryStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    EXPECT_TRUE(property.ReadBinary(&back, stream)) << property.Name().Text();
    // The fresh owner must end with the same element texts after reading.
    EXPECT_EQ(ElementTexts(property, back), ElementTexts(property, owner)) << property.Name().Text();
}

}  // namespace

TEST(PropertyFloatArrayElements, InsertReplaceAndRemoveByIndexDirectOrThroughTheAccessor)
{
    using Op = ArrayOp;
    // Steps run in order on one array: "7" at index 5 of a two-element array appends as 7, 0, 0;
    // replacing at index 4 of four elements changes nothing.
    const ArrayStep steps[] = {
        {Op::Insert, -1, u"1 2 3", "1, 2, 3", "-1 appends"},
        {Op::Insert, 0, u"4,5,6", "4, 5, 6 | 1, 2, 3", "inserted before index 0"},
        {Op::Insert, 5, u"7", "4, 5, 6 | 1, 2, 3 | 7, 0, 0", "an index past the end appends; missing components 0"},
        {Op::Insert, 1, u"", "4, 5, 6 | 0, 0, 0 | 1, 2, 3 | 7, 0, 0", "empty text inserts zeros"},
        {Op::Replace, 1, u"9, 9, 9", "4, 5, 6 | 9, 9, 9 | 1, 2, 3 | 7, 0, 0", "FromString replaces"},
        {Op::Replace, 4, u"8, 8, 8", "4, 5, 6 | 9, 9, 9 | 1, 2, 3 | 7, 0, 0", "replacing outside the array does nothing"},
        {Op::Remove, 0, nullptr, "9, 9, 9 | 1, 2, 3 | 7, 0, 0", "later elements move down"},
        {Op::Remove, 3, nullptr, "9, 9, 9 | 1, 2, 3 | 7, 0, 0", "removing outside the array does nothing"},
        {Op::Clear, 0, nullptr, "", "Clear empties"},
    };
    cCurveOwner owner;
    const cPropertyFloat3Array direct("Points", &cCurveOwner::points);
    const cPropertyFloat3Array accessed("Backed", &cCurveOwner::Points);
    // The same owner serves both; direct uses points and accessed uses backing, so each starts
    // empty.
    for (const cPropertyFloat3Array* property : {&direct, &accessed}) {
        ExpectArraySteps(*property, owner, steps);
    }
}

TEST(PropertyFloatArrayElements, AccessorClearRemovesFromTheLastElementDown)
{
    cCurveOwner owner;
    owner.backing.PushBack({1, 1, 1});
    owner.backing.PushBack({2, 2, 2});
    owner.backing.PushBack({3, 3, 3});
    const cPropertyFloat3Array property("Backed", &cCurveOwner::Points);
    // Through the accessor, Clear removes index 2, then 1, then 0; going from the end down means
    // no removal shifts an index still to come.
    property.Clear(&owner);
    std::vector<int32_t> removed;
    for (const auto& [op, index] : owner.log) {
        if (op == kArrayOpRemove) {
            removed.push_back(index);
        }
    }
    EXPECT_EQ(removed, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(owner.backing.Count(), 0);
}

TEST(PropertyFloatArrayElements, ParsedElementsAreConstrainedAndScaledPerComponent)
{
    struct Case {
        int32_t rangeId;
        float low, high, scale;  // scale 0: none
        const char16_t* text;
        const char* written;
        float stored;  // first component as stored
        const char* why;
    };
    // Clamp to [0, 1] turns 5, -5 into 1, 0; wrap to [0, 360] turns -90 into 270 and 725 into 5;
    // scale 0.5 stores 4 as 2 and writes it back as 4.
    const Case cases[] = {
        {kPropAttrClampRange, 0, 1, 0, u"5, -5", "1, 0", 1, "each component clamps"},
        {kPropAttrWrapRange, 0, 360, 0, u"-90, 725", "270, 5", 270, "each component wraps"},
        {0, 0, 0, 0.5f, u"4, 8", "4, 8", 2, "scaled in, scaled out"},
    };
    for (const Case& c : cases) {
        cCurveOwner owner;
        cPropertyFloat2Array property("Curve", &cCurveOwner::curve);
        // Both attributes are declared for every case but inserted only when used: rangeId 0 or
        // scale 0 means none.
        cAttributeVec2 range(c.rangeId, c.low, c.high);
        cAttributeFloat scale(kPropAttrScale, c.scale);
        if (c.rangeId != 0) {
            property.Attributes().Insert(&range);
        }
        if (c.scale != 0) {
            property.Attributes().Insert(&scale);
        }
        property.InsertFromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Narrow(property.ToString(&owner, 0)), c.written) << c.why;
        EXPECT_EQ(owner.curve[0].x, c.stored) << c.why;
    }
}

TEST(PropertyFloatArrayBinary, EveryWidthReadsBackWhatItWrote)
{
    // Sizes are the 4-byte count plus count times the element width: three floats give 4 + 3 * 4 =
    // 16, an empty float3 array just 4.
    ExpectRoundTrip(cPropertyFloatArray("Weights", &cCurveOwner::weights), {u"1", u"-2.5", u"1e-30"}, 4 + 3 * 4);
    ExpectRoundTrip(cPropertyFloat2Array("Curve", &cCurveOwner::curve), {u"1, 2", u"3, 4"}, 4 + 2 * 8);
    ExpectRoundTrip(cPropertyFloat3Array("Points", &cCurveOwner::points), {}, 4);
    ExpectRoundTrip(cPropertyFloat4Array("Colors", &cCurveOwner::colors), {u"1, 0.5, 0.25, 1"}, 4 + 16);
    ExpectRoundTrip(cPropertyFloat3Array("Backed", &cCurveOwner::Points), {u"1, 2, 3", u"4, 5, 6"}, 4 + 2 * 12);
}

TEST(PropertyFloatArrayBinary, ReadsAFixtureAssembledFromTheLayout)
{
    // Two float3 elements, then one trailing word that must be left unread.
    const FixtureBytes file = FixtureBytes()
                                  .U32(2)                                          // element count
                                  .U32(0x3F800000).U32(0x40000000).U32(0x40400000)  // 1, 2, 3
                                  .U32(0xBF800000).U32(0x3F000000).U32(0x00000000)  // -1, 0.5, 0
                                  .U32(0xCAFEF00D);                                 // what follows
    cCurveOwner owner;
    // This old element must be gone after the read.
    owner.points.PushBack({9, 9, 9});
    const cPropertyFloat3Array points("Points", &cCurveOwner::points);
    cFixMemoryStream stream(file.Data(), file.Size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    EXPECT_TRUE(points.ReadBinary(&owner, stream));
    EXPECT_EQ(ElementTexts(points, owner), "1, 2, 3 | -1, 0.5, 0") << "the old element is cleared";
    uint32_t next = 0;
    // The trailing word comes next, so exactly 4 + 2 * 12 bytes were consumed.
    EXPECT_TRUE(stream.ReadU32(next));
    EXPECT_EQ(next, 0xCAFEF00Du) << "exactly the array's bytes are consumed";

    // Writing the result back gives the fixture without its trailing word.
    EXPECT_EQ(Written(points, owner), std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end() - 4));
}

TEST(PropertyFloatArrayBinary, KeptCountAssignsByIndexAndDropsTheRest)
{
    const FixtureBytes file = FixtureBytes()
                                  .U32(3)
                                  .U32(0x3F800000).U32(0).U32(0).U32(0)   // 1, 0, 0, 0
                                  .U32(0x40000000).U32(0).U32(0).U32(0)   // 2, 0, 0, 0
                                  .U32(0x40400000).U32(0).U32(0).U32(0)   // 3, 0, 0, 0
                                  .U32(0xCAFEF00D);
    struct Case {
        int32_t current;
        bool keepCount;
        const char* elements;
        const char* why;
    };
    // With a kept count, stored elements are assigned by index: 2 current elements take 1 and 2
    // and the third is read and dropped; 4 current take all three and the fourth keeps 7. Without
    // it the array becomes the three stored elements.
    const Case cases[] = {
        {2, true, "1, 0, 0, 0 | 2, 0, 0, 0", "two kept, the third read and dropped"},
        {4, true, "1, 0, 0, 0 | 2, 0, 0, 0 | 3, 0, 0, 0 | 7, 7, 7, 7", "elements beyond the stored ones stay"},
        {2, false, "1, 0, 0, 0 | 2, 0, 0, 0 | 3, 0, 0, 0", "without the attribute the array is replaced"},
    };
    for (const Case& c : cases) {
        cCurveOwner owner;
        for (int32_t i = 0; i < c.current; ++i) {
            owner.colors.PushBack({7, 7, 7, 7});
        }
        cPropertyFloat4Array colors("Colors", &cCurveOwner::colors);
        if (c.keepCount) {
            colors.Attributes().Set(kPropAttrKeepArrayCount);
        }
        cFixMemoryStream stream(file.Data(), file.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(colors.ReadBinary(&owner, stream)) << c.why;
        EXPECT_EQ(ElementTexts(colors, owner), c.elements) << c.why;
        uint32_t next = 0;
        EXPECT_TRUE(stream.ReadU32(next));
        // All three 16-byte elements are consumed even when some are dropped.
        EXPECT_EQ(next, 0xCAFEF00Du) << c.why << ": all stored elements consumed";
    }
}

TEST(PropertyFloatArrayBinary, TruncatedOrHostileInputFailsKeepingWhatWasRead)
{
    struct Case {
        FixtureBytes bytes;
        bool sized;
        int32_t count;
        const char* why;
    };
    // Every case fails. Under 4 bytes there is no count and the array keeps 5; otherwise the
    // elements that arrived in full stay, even under a count far larger than the bytes, both when
    // the stream knows its size and when it does not.
    const Case cases[] = {
        {FixtureBytes(), true, 0, "no count at all"},
        {FixtureBytes{0, 0, 0}, true, 0, "a cut count"},
        {FixtureBytes().U32(3).U32(0x3F800000).U32(0x40000000), true, 2, "count 3, two elements"},
        {FixtureBytes().U32(2).U32(0x3F800000).U16(0x4000), true, 1, "the second element cut in its middle"},
        {FixtureBytes().U32(0x40000000).U32(0x3F800000), true, 1, "a hostile count, size known"},
        {FixtureBytes().U32(0x7FFFFFFF).U32(0x3F800000), false, 1, "a hostile count, size unknown"},
    };
    for (const Case& c : cases) {
        cCurveOwner owner;
        owner.weights.PushBack(5.0f);
        const cPropertyFloatArray weights("Weights", &cCurveOwner::weights);
        cFixMemoryStream sized(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(sized.Open(StreamRead | StreamNoHeader));
        cUnsizedStream unsized(c.bytes.Bytes());
        // The last case uses a stream that does not know its size, so the count cannot be checked
        // against the bytes left.
        cStream& stream = c.sized ? static_cast<cStream&>(sized) : unsized;
        EXPECT_FALSE(weights.ReadBinary(&owner, stream)) << c.why;
        if (c.bytes.Size() >= 4) {
            EXPECT_EQ(owner.weights.Count(), c.count) << c.why << ": elements read stay";
            // Capacity stays at most 4, so storage is not reserved from the count.
            EXPECT_LE(owner.weights.Capacity(), 4) << c.why << ": storage only for what arrived";
        } else {
            EXPECT_EQ(ElementTexts(weights, owner), "5") << c.why << ": the array is left alone";
        }
    }
}

TEST(PropertyFloatArrayCopy, ReplacesTheDestinationOrFillsItsExistingElements)
{
    struct Case {
        bool keepCount;
        int32_t destinationCount;
        const char* elements;
        const char* why;
    };
    // Without the attribute the destination is cleared and gets all three; with it, only existing
    // elements are assigned: one of one, or three of four, leaving the fourth 9.
    const Case cases[] = {
        {false, 1, "1 | 2 | 3", "cleared and every element appended"},
        {true, 1, "1", "kept count 1: one element assigned"},
        {true, 4, "1 | 2 | 3 | 9", "kept count 4: three assigned, the fourth stays"},
    };
    for (const Case& c : cases) {
        cCurveOwner source;
        cCurveOwner destination;
        source.weights.PushBack(1.0f);
        source.weights.PushBack(2.0f);
        source.weights.PushBack(3.0f);
        for (int32_t i = 0; i < c.destinationCount; ++i) {
            destination.weights.PushBack(9.0f);
        }
        cPropertyFloatArray weights("Weights", &cCurveOwner::weights);
        if (c.keepCount) {
            weights.Attributes().Set(kPropAttrCopyIntoExisting);
        }
        cObjectCopy context(0);
        weights.Copy(&source, &destination, context, 0);
        EXPECT_EQ(ElementTexts(weights, destination), c.elements) << c.why;
    }
}

TEST(PropertyFloatArrayChecksum, FoldsTheCountAndEveryElementText)
{
    struct Case {
        std::vector<float> weights;
        uint32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {{}, 0xAAAAAAAAu, "empty: the seed folded with count 0"},
        {{1.0f, 2.0f}, 0xAAAAAAF5u, "count 2, then the hashes of \"1\" and \"2\""},
    };
    // Each value folds the count first, then each element's text.
    for (const Case& c : cases) {
        cCurveOwner owner;
        for (float weight : c.weights) {
            owner.weights.PushBack(weight);
        }
        const cPropertyFloatArray weights("Weights", &cCurveOwner::weights);
        cNoObjects checksummer;
        EXPECT_EQ(weights.Checksum(&owner, checksummer), c.expected) << c.why;
    }
    cCurveOwner owner;
    owner.points.PushBack({0, 0, 0});
    const cPropertyFloat3Array points("Points", &cCurveOwner::points);
    cNoObjects checksummer;
    // The float3 element is hashed as its text "0, 0, 0".
    EXPECT_EQ(points.Checksum(&owner, checksummer), 0x0D6F1805u) << "count 1, then the hash of \"0, 0, 0\"";
}

TEST(PropertyFloatArrayStorage, MemoryIsCapacityTimesElementSizePlus16OrTheAccessorsAnswer)
{
    cCurveOwner owner;
    const cPropertyFloatArray weights("Weights", &cCurveOwner::weights);
    const cPropertyFloat2Array curve("Curve", &cCurveOwner::curve);
    const cPropertyFloat3Array points("Points", &cCurveOwner::points);
    const cPropertyFloat4Array colors("Colors", &cCurveOwner::colors);
    const cPropertyFloat3Array backed("Backed", &cCurveOwner::Points);
    struct Case {
        const cProperty& property;
        uint32_t bytes;
    };
    // One insert into an empty array makes capacity 4, so memory is 4 times the element size plus
    // 16: float3 gives 4 * 12 + 16 = 64. The accessor-backed property reports 99.
    const Case cases[] = {
        {weights, 4 * 4 + 16}, {curve, 4 * 8 + 16}, {points, 4 * 12 + 16}, {colors, 4 * 16 + 16}, {backed, 99},
    };
    for (const Case& c : cases) {
        // Each property has its own member, so every insert starts from an empty array.
        c.property.InsertFromString(&owner, -1, cStringW(u"1"));
        EXPECT_EQ(c.property.GetCapacity(&owner), 4) << c.property.Name().Text() << ": grows by 4";
        EXPECT_EQ(c.property.GetMemoryUsage(&owner, nullptr, 0), c.bytes) << c.property.Name().Text();
    }
    // float4 elements must sit on 16-byte boundaries.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&owner.colors[0]) % 16, 0u) << "float4 storage is 16-byte aligned";
}
