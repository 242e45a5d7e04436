/*
 * Tests the three geometry property kinds on cTestGeometryBuffer, which records its allocations,
 * lock modes and unlocks. Binary forms are built by hand with FixtureBytes and read through
 * ReadBinary; text forms go through Reserve and then InsertFromString for each entry. Hostile
 * counts are tried on sized memory streams and on cUnsizedStream, which cannot report its length,
 * so both ReadBufferElements paths must refuse them before any allocation.
 */
#include "engine/scene/geometry/geometry_properties.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/scene/geometry/geometry_test_buffer.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const cPropertyVertexFormat kFormat("Format", cTestGeometryBuffer::FormatAccess());
// The vertex and index data kinds share one access table and differ only in how they learn the
// element layout.
const cPropertyVertexBufferData kVertices("ElementCount", cTestGeometryBuffer::DataAccess(),
                                          &cTestGeometryBuffer::FormatOf);
const cPropertyIndexBufferData kIndices("ElementCount", cTestGeometryBuffer::DataAccess(),
                                        &cTestGeometryBuffer::IndexFormatOf);

c3DVertexFormatDesc Desc(std::initializer_list<std::pair<uint32_t, uint32_t>> elements)
{
    c3DVertexFormatDesc desc;
    for (const auto& [type, usage] : elements)
        desc.AddElement(type, usage);
    return desc;
}

// A buffer with the shared format of the elements.
void GiveFormat(cTestGeometryBuffer& buffer, std::initializer_list<std::pair<uint32_t, uint32_t>> elements)
{
    // Shared hands back a reference, and setFormat takes the buffer's own, so the local reference
    // is released.
    c3DVertexFormat* format = c3DVertexFormat::Shared(Desc(elements));
    cTestGeometryBuffer::FormatAccess().setFormat(&buffer, format);
    format->Release();
}

template <typename Kind>
bool ReadFrom(const Kind& kind, cTestGeometryBuffer& buffer, const std::vector<uint8_t>& bytes)
{
    cFixMemoryStream stream(bytes.data(), bytes.size());
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    return kind.ReadBinary(&buffer, stream);
}

}  // namespace

TEST(VertexFormatProperty, ReadsHandAssembledElementsIntoTheSharedFormat)
{
    // Count 2, then type/usage pairs (3, 1) and (2, 6).
    const FixtureBytes bytes = FixtureBytes().U32(2).U8(3).U8(1).U8(2).U8(6);
    cTestGeometryBuffer buffer;
    ASSERT_TRUE(ReadFrom(kFormat, buffer, bytes.Bytes()));

    ASSERT_NE(buffer.format, nullptr);
    EXPECT_EQ(buffer.format->ElementCount(), 2);
    EXPECT_EQ(buffer.format->Element(0).offset, 0u);
    // Element 1 starts at 12, so type 3 spans 12 bytes; a stride of 20 leaves 8 bytes for type 2.
    EXPECT_EQ(buffer.format->Element(1).offset, 12u);
    EXPECT_EQ(buffer.format->Stride(), 20u);
    c3DVertexFormat* same = c3DVertexFormat::Shared(Desc({{3, 1}, {2, 6}}));
    // Equal element lists yield the same pointer from Shared, so comparing pointers checks the
    // sharing.
    EXPECT_EQ(same, buffer.format) << "equal element lists share one format";
    same->Release();
    EXPECT_EQ(Written(kFormat, buffer), bytes.Bytes());
    EXPECT_EQ(ElementTexts(kFormat, buffer), "3, 1 | 2, 6");
}

TEST(VertexFormatProperty, TextLoadBuildsTheFormatWhenTheLastElementArrives)
{
    cTestGeometryBuffer buffer;
    kFormat.Reserve(&buffer, 2);
    // The hex and leading-zero forms read as 3 and 1, the same pair as "3, 1".
    kFormat.InsertFromString(&buffer, -1, cStringW(u"0x3, 01"));
    EXPECT_EQ(buffer.format, nullptr) << "nothing is stored before the expected count is reached";
    kFormat.InsertFromString(&buffer, -1, cStringW(u"2, 6"));
    ASSERT_NE(buffer.format, nullptr);
    EXPECT_EQ(buffer.format->Stride(), 20u);

    cTestGeometryBuffer copy;
    cObjectCopy context(0);
    kFormat.Copy(&buffer, &copy, context, 0);
    EXPECT_EQ(copy.format, buffer.format) << "a copy shares the source's format";
}

TEST(VertexFormatProperty, RefusesMoreThanSixteenElementsAndShortReads)
{
    struct Case {
        FixtureBytes bytes;
        const char* why;
    };
    // Covers a count above 16 even though all 34 bytes are present, a huge count, a cut pair, and
    // a count of one byte instead of four.
    const Case cases[] = {
        {FixtureBytes().U32(17).Repeat(1, 34), "17 elements do not fit the 16 slots"},
        {FixtureBytes().U32(0xFFFFFFFF), "a huge count"},
        {FixtureBytes().U32(2).U8(3).U8(1).U8(2), "the last pair is cut"},
        {FixtureBytes().U8(0), "the count is cut"},
    };
    for (const Case& c : cases) {
        cTestGeometryBuffer buffer;
        EXPECT_FALSE(ReadFrom(kFormat, buffer, c.bytes.Bytes())) << c.why;
        EXPECT_EQ(buffer.format, nullptr) << c.why;
    }
    cTestGeometryBuffer buffer;
    // Reserve links nothing for 17 elements, so every following entry is dropped.
    kFormat.Reserve(&buffer, 17);
    for (int i = 0; i < 17; ++i)
        kFormat.InsertFromString(&buffer, -1, cStringW(u"1, 1"));
    EXPECT_EQ(buffer.format, nullptr) << "a text load of 17 elements is refused";
}

TEST(VertexBufferDataProperty, WritesEveryComponentBigEndianAndReadsItBack)
{
    cTestGeometryBuffer buffer;
    // Type 3 holds three floats, type 5 four bytes, type 9 two halves and type 7 two 16-bit
    // integers; the stride is 12 + 4 + 4 + 4.
    GiveFormat(buffer, {{3, 1}, {5, 11}, {9, 6}, {7, 4}});
    ASSERT_EQ(buffer.format->Stride(), 12u + 4 + 4 + 4);
    kVertices.Reserve(&buffer, 1);
    kVertices.InsertFromString(&buffer, -1, cStringW(u"1, -2, 0.5, 17, 34, 51, 68, 1, -2, -3, 0x10"));
    EXPECT_EQ(buffer.unlocks, 1) << "the last vertex closes the text load";

    const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
    // In memory, the four byte components 17, 34, 51, 68 lie in order as 0x11 to 0x44.
    EXPECT_EQ(std::memcmp(buffer.bytes.data() + 12, colour, 4), 0);
    // The four bytes are written as their little-endian word 0x44332211 in big-endian order; -3 as
    // a 16-bit value is 0xFFFD.
    const FixtureBytes expected = FixtureBytes()
                                      .U32(1)
                                      .U32(0x3F800000).U32(0xC0000000).U32(0x3F000000)
                                      .U8(0x44).U8(0x33).U8(0x22).U8(0x11)
                                      .U16(0x3C00).U16(0xC000)
                                      .U16(0xFFFD).U16(0x0010);
    EXPECT_EQ(Written(kVertices, buffer), expected.Bytes());
    // Integers print in decimal, so the 0x10 entry comes back as 16.
    EXPECT_EQ(ElementTexts(kVertices, buffer), "1, -2, 0.5, 17, 34, 51, 68, 1, -2, -3, 16");

    cTestGeometryBuffer back;
    // The field is assigned directly, bypassing setFormat, so AddRef gives the buffer its own
    // reference.
    back.format = buffer.format;
    back.format->AddRef();
    ASSERT_TRUE(ReadFrom(kVertices, back, expected.Bytes()));
    EXPECT_EQ(back.bytes, buffer.bytes);
    // A binary read takes exactly one lock, in write-once mode.
    EXPECT_EQ(back.lockModes, std::vector<uint32_t>{kBufferLockWriteOnce});
}

TEST(VertexBufferDataProperty, ZeroVerticesWriteOneZeroWord)
{
    cTestGeometryBuffer buffer;
    GiveFormat(buffer, {{3, 1}});
    // An empty buffer writes only its count word.
    EXPECT_EQ(Written(kVertices, buffer), FixtureBytes().U32(0).Bytes());
}

TEST(VertexBufferDataProperty, AShortTwoElementReadsExactlyTwoNumbers)
{
    cTestGeometryBuffer buffer;
    GiveFormat(buffer, {{7, 1}, {1, 6}, {11, 0}, {2, 6}});
    kVertices.Reserve(&buffer, 1);
    // The numbers are taken in order: 5 and -6 for type 7, 3.5 for type 1, none for type 11
    // (printed as 0, 0), and 7 and 8 for type 2.
    kVertices.InsertFromString(&buffer, -1, cStringW(u"5, -6, 3.5, 7, 8"));
    EXPECT_EQ(ElementTexts(kVertices, buffer), "5, -6, 3.5, 0, 0, 7, 8")
        << "type 11 reads nothing in text, so the float2 takes the last two numbers";
}

TEST(VertexBufferDataProperty, TextEntriesBeyondTheReservedCountAreIgnored)
{
    cTestGeometryBuffer buffer;
    GiveFormat(buffer, {{1, 1}});
    kVertices.Reserve(&buffer, 1);
    kVertices.InsertFromString(&buffer, -1, cStringW(u"1"));
    kVertices.InsertFromString(&buffer, -1, cStringW(u"2"));
    EXPECT_EQ(ElementTexts(kVertices, buffer), "1");
    // One type-1 element takes 4 bytes; the second entry changed neither the bytes nor the text.
    EXPECT_EQ(buffer.bytes.size(), 4u);
}

TEST(IndexBufferDataProperty, WritesEightSixteenOrThirtyTwoBitIndicesBigEndian)
{
    struct Case {
        int32_t format;
        FixtureBytes bytes;
    };
    // Index formats 0, 1 and 2 store 1, 2 and 4 bytes per index: 0xFE = 254, 0x0203 = 515,
    // 0x00010203 = 66051.
    const Case cases[] = {
        {0, FixtureBytes().U32(2).U8(1).U8(0xFE)},
        {1, FixtureBytes().U32(2).U16(1).U16(0x0203)},
        {2, FixtureBytes().U32(2).U32(1).U32(0x00010203)},
    };
    for (const Case& c : cases) {
        cTestGeometryBuffer buffer;
        buffer.indexFormat = c.format;
        ASSERT_TRUE(ReadFrom(kIndices, buffer, c.bytes.Bytes())) << c.format;
        EXPECT_EQ(Written(kIndices, buffer), c.bytes.Bytes()) << c.format;
        const char* const texts[] = {"1 | 254", "1 | 515", "1 | 66051"};
        EXPECT_EQ(ElementTexts(kIndices, buffer), texts[c.format]);

        cTestGeometryBuffer text;
        text.indexFormat = c.format;
        kIndices.Reserve(&text, 2);
        kIndices.InsertFromString(&text, -1, cStringW(u"1"));
        const char16_t* const last[] = {u"254", u"515", u"66051"};
        // The text path must produce the same bytes as the binary fixture.
        kIndices.InsertFromString(&text, -1, cStringW(last[c.format]));
        EXPECT_EQ(Written(kIndices, text), c.bytes.Bytes()) << c.format;
    }
}

TEST(GeometryDataProperties, HostileCountsAndTruncationFailBeforeAnythingIsAllocated)
{
    struct Case {
        const cProperty* kind;
        int32_t indexFormat;
        FixtureBytes bytes;
        bool allocates;
        const char* why;
    };
    // With stride 20, 0x7FFFFFFF vertices need far more than 20 bytes; 0x0CCCCCCD x 20 and
    // 0x40000001 x 4 both wrap to 4 in 32 bits; two vertices need 40 bytes, and only 39 are given.
    const Case cases[] = {
        {&kVertices, 1, FixtureBytes().U32(0x7FFFFFFF).Repeat(0, 20), false, "count x stride beyond the bytes left"},
        {&kVertices, 1, FixtureBytes().U32(0xFFFFFFFF), false, "a count above the signed range"},
        {&kVertices, 1, FixtureBytes().U32(0x0CCCCCCD), false, "count x 20 overflows 32 bits"},
        {&kVertices, 1, FixtureBytes().U32(2).Repeat(0, 39), false, "one byte short of two vertices"},
        {&kIndices, 2, FixtureBytes().U32(0x40000001).Repeat(0, 8), false, "count x 4 overflows 32 bits"},
        {&kIndices, 1, FixtureBytes().U32(3).U16(1).U16(2), false, "the third index is missing"},
        {&kIndices, 1, FixtureBytes().U16(0), false, "the count is cut"},
    };
    for (const Case& c : cases) {
        // Each case runs twice: on a sized stream, where the bytes left are compared up front, and
        // on an unsized one, where the bytes are staged and the read fails before allocate.
        for (bool sized : {true, false}) {
            cTestGeometryBuffer buffer;
            buffer.indexFormat = c.indexFormat;
            GiveFormat(buffer, {{3, 1}, {2, 6}});
            if (c.kind == &kIndices)
                cTestGeometryBuffer::FormatAccess().setFormat(&buffer, nullptr);
            bool read;
            if (sized) {
                read = c.kind == &kIndices ? ReadFrom(kIndices, buffer, c.bytes.Bytes())
                                           : ReadFrom(kVertices, buffer, c.bytes.Bytes());
            } else {
                cUnsizedStream stream(c.bytes.Bytes());
                read = c.kind == &kIndices ? kIndices.ReadBinary(&buffer, stream) : kVertices.ReadBinary(&buffer, stream);
            }
            EXPECT_FALSE(read) << c.why << (sized ? "" : " (unsized stream)");
            EXPECT_EQ(buffer.allocations, 0) << c.why << (sized ? "" : " (unsized stream)");
        }
    }
}
