/*
 * Checks the box and 4x3 matrix properties against a shape owner. The tests cover registration and
 * flags, part text in both directions, the attributes that parts ignore, display precision,
 * element texts, the binary word layout, short reads, copying and the checksum. cShapeOwner starts
 * from a fixed box and the identity matrix, so each test can see which parts changed.
 */
#include "engine/core/reflection/property_box.h"
#include "engine/core/reflection/property_matrix.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cShapeOwner : public cObject {
public:
    const aabox& GetBounds() const { return bounds; }
    void SetBounds(const aabox& value)
    {
        bounds = value;
        ++setterCalls;
    }

    aabox bounds{{-1, -2, -3}, {1, 2, 3}};
    mat4x3 transform = kMat4x3Identity;
    // Counts stores made through SetBounds, so a test can tell how many times a getter-and-setter
    // location was written.
    int32_t setterCalls = 0;
};

}  // namespace

TEST(PropertyBoxMatrixKinds, AreRegisteredUnderPropertyWithTheirFlagsAndParts)
{
    cShapeOwner owner;
    const cPropertyAABox bounds("Bounds", &cShapeOwner::bounds);
    const cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
    // Mat4x4 is declared here over the same mat4x3 member, and it still reports four parts.
    const cPropertyMat4x4 transform4("Transform4", &cShapeOwner::transform);
    struct Case {
        const cProperty& property;
        const char* className;
        int32_t parts;
    };
    const Case cases[] = {
        {bounds, "cPropertyAABox", 2},
        {transform, "cPropertyMat4x3", 4},
        {transform4, "cPropertyMat4x4", 4},
    };
    for (const Case& c : cases) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(c.className);
        ASSERT_NE(record, nullptr) << c.className;
        EXPECT_EQ(c.property.GetClass(), record) << c.className;
        EXPECT_EQ(record->Parent(), cProperty::Class()) << c.className;
        EXPECT_FALSE(record->HasFactory()) << c.className;
        // 0xA10 is the header's flags 0x10 | 0x200 | 0x800 combined. Count and capacity both equal
        // the fixed part count, whatever the owner holds.
        EXPECT_EQ(c.property.Flags(), 0xA10u) << c.className;
        EXPECT_EQ(c.property.GetCount(&owner), c.parts) << c.className;
        EXPECT_EQ(c.property.GetCapacity(&owner), c.parts) << c.className;
    }
}

TEST(PropertyAABoxText, IndexZeroIsTheMinimumCornerAndAnyOtherTheMaximum)
{
    struct Case {
        int32_t index;
        const char16_t* text;
        const char* minimum;
        const char* maximum;
        const char* why;
    };
    // The box's Part sends 0 to the minimum and every other index, negative ones included, to the
    // maximum, so no case leaves the box untouched. In the last case 1e40 comes back as 1e+35, and
    // the text around "x" yields 0 and then 0.5, as the shared float parsing gives them.
    const Case cases[] = {
        {0, u"-5, -6, -7", "-5, -6, -7", "1, 2, 3", "index 0 replaces the minimum"},
        {1, u"5 6 7", "-1, -2, -3", "5, 6, 7", "index 1 replaces the maximum"},
        {7, u"5,6", "-1, -2, -3", "5, 6, 0", "any other index is the maximum; missing floats 0"},
        {-1, u"1e40;x0.5", "-1, -2, -3", "1e+35, 0, 0.5", "-1 too; the float rule applies"},
    };
    for (const Case& c : cases) {
        cShapeOwner owner;
        const cPropertyAABox bounds("Bounds", &cShapeOwner::bounds);
        bounds.FromString(&owner, c.index, cStringW(c.text));
        EXPECT_EQ(Narrow(bounds.ToString(&owner, 0)), c.minimum) << c.why;
        EXPECT_EQ(Narrow(bounds.ToString(&owner, 1)), c.maximum) << c.why;
        // Index 9 reads the maximum as well, by the same index rule that FromString uses.
        EXPECT_EQ(Narrow(bounds.ToString(&owner, 9)), c.maximum) << c.why;
        EXPECT_EQ(Narrow(bounds.ToDisplayString(&owner, 1)), c.maximum) << c.why << ": no display text of its own";
    }
}

TEST(PropertyMat4x3Text, ColumnsZeroToThreeAreTheAxesAndTheTranslation)
{
    struct Case {
        int32_t index;
        const char16_t* text;
        const char* columns;  // columns 0 .. 3 joined by " | "
        const char* why;
    };
    // Part names columns 0 to 3 only. Indices 4 and -1 name none, so FromString returns early and
    // ToString gives empty text.
    const Case cases[] = {
        {3, u"1, 2, 3", "1, 0, 0 | 0, 1, 0 | 0, 0, 1 | 1, 2, 3", "column 3 is the translation"},
        {0, u"0 0 -1", "0, 0, -1 | 0, 1, 0 | 0, 0, 1 | 0, 0, 0", "column 0 is the X axis"},
        {4, u"9, 9, 9", "1, 0, 0 | 0, 1, 0 | 0, 0, 1 | 0, 0, 0", "no column 4: nothing changes"},
        {-1, u"9, 9, 9", "1, 0, 0 | 0, 1, 0 | 0, 0, 1 | 0, 0, 0", "no single value: nothing changes"},
    };
    for (const Case& c : cases) {
        cShapeOwner owner;
        const cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
        transform.FromString(&owner, c.index, cStringW(c.text));
        std::string columns;
        // Joins the four column texts so that one string shows the whole matrix after each case.
        for (int32_t i = 0; i < 4; ++i) {
            columns += (i > 0 ? " | " : "") + Narrow(transform.ToString(&owner, i));
        }
        EXPECT_EQ(columns, c.columns) << c.why;
        EXPECT_EQ(Narrow(transform.ToString(&owner, 4)), "") << c.why;
    }
    // The fixture rows below put the translation in the last word of each row, so this checks that
    // a fresh owner's matrix has no Y translation: the cases start from the pure identity.
    EXPECT_EQ(cShapeOwner().transform.m[1][3], 0.0f);
}

TEST(PropertyBoxMatrixText, PartsIgnoreConstraintsAndScale)
{
    cShapeOwner owner;
    cPropertyAABox bounds("Bounds", &cShapeOwner::bounds);
    cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
    // A clamp range of 0..1 and a scale of 0.5 would change 4, -4 and 10 if either were applied,
    // so an unchanged round trip shows both are ignored.
    cAttributeVec2 range(kPropAttrClampRange, 0, 1);
    cAttributeFloat scale(kPropAttrScale, 0.5f);
    // The same two stack-held attribute objects are inserted into both properties, and they
    // outlive the loop.
    for (cProperty* property : {static_cast<cProperty*>(&bounds), static_cast<cProperty*>(&transform)}) {
        property->Attributes().Insert(&range);
        property->Attributes().Insert(&scale);
        property->FromString(&owner, 1, cStringW(u"4, -4, 10"));
        EXPECT_EQ(Narrow(property->ToString(&owner, 1)), "4, -4, 10") << property->Name().Text();
    }
}

TEST(PropertyMat4x3Text, DisplayTextUsesThePrecision)
{
    struct Case {
        int32_t precision;  // -1: no attribute
        const char* display;
    };
    // Precision affects only the display text. Without the attribute 0.126 shows as 0.13, with 4
    // it shows as 0.126, and with 0 every float rounds to a whole number (2.75 to 3). ToString
    // keeps the full text in every case.
    const Case cases[] = {{-1, "0.13, 2.75, 3"}, {4, "0.126, 2.75, 3"}, {0, "0, 3, 3"}};
    for (const Case& c : cases) {
        cShapeOwner owner;
        cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
        cAttributeInt precision(kPropAttrPrecision, c.precision);
        if (c.precision >= 0) {
            transform.Attributes().Insert(&precision);
        }
        transform.FromString(&owner, 2, cStringW(u"0.126, 2.75, 3"));
        EXPECT_EQ(Narrow(transform.ToDisplayString(&owner, 2)), c.display) << c.precision;
        EXPECT_EQ(Narrow(transform.ToString(&owner, 2)), "0.126, 2.75, 3") << c.precision;
    }
}

TEST(PropertyBoxMatrixText, ElementTextsReplaceEveryPart)
{
    cShapeOwner owner;
    // A getter-and-setter location: the setter count shows that both corners are stored together.
    const cPropertyAABox bounds("Bounds", &cShapeOwner::GetBounds, &cShapeOwner::SetBounds);
    const cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
    cArray<cStringW> texts;
    texts.PushBack(cStringW(u"0, 1, 2"));
    texts.PushBack(cStringW(u"3, 4, 5"));
    bounds.FromElementTexts(&owner, texts);
    EXPECT_EQ(Narrow(bounds.ToString(&owner, 0)), "0, 1, 2");
    EXPECT_EQ(Narrow(bounds.ToString(&owner, 1)), "3, 4, 5");
    EXPECT_EQ(owner.setterCalls, 1) << "the box is stored once, through the setter";

    // The matrix has four columns but gets only two texts. Columns 0 and 1 take them, and columns
    // 2 and 3 parse empty text as zeros, which wipes the identity's third axis.
    transform.FromElementTexts(&owner, texts);
    EXPECT_EQ(Narrow(transform.ToString(&owner, 1)), "3, 4, 5");
    EXPECT_EQ(Narrow(transform.ToString(&owner, 2)), "0, 0, 0") << "a missing text reads as zeros";
    EXPECT_EQ(Narrow(transform.ToString(&owner, 3)), "0, 0, 0");
}

TEST(PropertyBoxMatrixBinary, FloatsAreBigEndianWordsInMemoryOrder)
{
    // The trailing word after each value lets the read check that exactly the value's words are
    // taken. It is dropped from the expected written bytes.
    const FixtureBytes matrix = FixtureBytes()
                                    .U32(0x3F800000).U32(0).U32(0).U32(0x3F800000)  // row 0: 1, 0, 0, 1
                                    .U32(0).U32(0x3F800000).U32(0).U32(0x40000000)  // row 1: 0, 1, 0, 2
                                    .U32(0).U32(0).U32(0x3F800000).U32(0x40400000)  // row 2: 0, 0, 1, 3
                                    .U32(0xCAFEF00D);
    const FixtureBytes box = FixtureBytes()
                                 .U32(0xBF800000).U32(0xC0000000).U32(0xC0400000)  // minimum -1, -2, -3
                                 .U32(0x3F800000).U32(0x40000000).U32(0x40400000)  // maximum 1, 2, 3
                                 .U32(0xCAFEF00D);
    cShapeOwner owner;
    const cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
    const cPropertyAABox bounds("Bounds", &cShapeOwner::bounds);
    // Translation 1, 2, 3 lands in the last word of each of the three rows, which shows the
    // matrix's memory order.
    transform.FromString(&owner, 3, cStringW(u"1, 2, 3"));
    EXPECT_EQ(Written(transform, owner), std::vector<uint8_t>(matrix.Bytes().begin(), matrix.Bytes().end() - 4));
    EXPECT_EQ(Written(bounds, owner), std::vector<uint8_t>(box.Bytes().begin(), box.Bytes().end() - 4));

    cShapeOwner back;
    // The box is zeroed so that the read-back corners cannot be mistaken for the defaults.
    back.bounds = {};
    for (const FixtureBytes* bytes : {&matrix, &box}) {
        cFixMemoryStream stream(bytes->Data(), bytes->Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(bytes == &matrix ? transform.ReadBinary(&back, stream) : bounds.ReadBinary(&back, stream));
        uint32_t next = 0;
        EXPECT_TRUE(stream.ReadU32(next));
        EXPECT_EQ(next, 0xCAFEF00Du) << "exactly the value's words are consumed";
    }
    EXPECT_EQ(Narrow(transform.ToString(&back, 3)), "1, 2, 3");
    EXPECT_EQ(Narrow(bounds.ToString(&back, 0)), "-1, -2, -3");
    EXPECT_EQ(Narrow(bounds.ToString(&back, 1)), "1, 2, 3");
}

TEST(PropertyBoxMatrixBinary, TruncatedValueFailsAndLeavesTheValue)
{
    // 48 bytes hold one whole matrix of 12 words. Each case cuts the stream below what its value
    // needs: 24 bytes for a box, 48 for a matrix.
    const std::vector<uint8_t> words(48, 0x40);
    struct Case {
        bool matrix;
        std::size_t size;
        const char* why;
    };
    const Case cases[] = {
        {false, 0, "no box at all"},
        {false, 23, "a box one byte short"},
        {false, 4, "one corner float"},
        {true, 47, "a matrix one byte short"},
        {true, 24, "half a matrix"},
    };
    for (const Case& c : cases) {
        cShapeOwner owner;
        const cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
        const cPropertyAABox bounds("Bounds", &cShapeOwner::bounds);
        cFixMemoryStream stream(words.data(), c.size);
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_FALSE(c.matrix ? transform.ReadBinary(&owner, stream) : bounds.ReadBinary(&owner, stream)) << c.why;
        // Both values are checked, not only the one being read, since a failed read must store
        // nothing.
        EXPECT_TRUE(Mat4x3Equal(owner.transform, kMat4x3Identity)) << c.why;
        EXPECT_EQ(Narrow(bounds.ToString(&owner, 0)), "-1, -2, -3") << c.why;
        EXPECT_EQ(Narrow(bounds.ToString(&owner, 1)), "1, 2, 3") << c.why;
    }
}

TEST(PropertyBoxMatrixCopy, CopiesTheWholeValue)
{
    cShapeOwner source;
    cShapeOwner destination;
    source.bounds = {{4, 5, 6}, {7, 8, 9}};
    source.transform.m[2][3] = 42;
    cObjectCopy context(0);
    cPropertyAABox("Bounds", &cShapeOwner::bounds).Copy(&source, &destination, context, 0);
    cPropertyMat4x3("Transform", &cShapeOwner::transform).Copy(&source, &destination, context, 0);
    EXPECT_EQ(destination.bounds.min.x, 4.0f);
    EXPECT_EQ(destination.bounds.max.z, 9.0f);
    EXPECT_TRUE(Mat4x3Equal(destination.transform, source.transform));
}

TEST(PropertyBoxMatrixChecksum, FoldsThePartCountAndEveryPartText)
{
    cShapeOwner owner;
    cNoObjects none;
    const cPropertyAABox bounds("Bounds", &cShapeOwner::bounds);
    // The checksum folds the seed with the part count 2, then the hash of each part's text in
    // order.
    const uint32_t box = FoldChecksum(FoldChecksum(FoldChecksum(kChecksumSeed, 2), cStringW(u"-1, -2, -3").Hash()),
                                      cStringW(u"1, 2, 3").Hash());
    EXPECT_EQ(bounds.Checksum(&owner, none), box);

    const cPropertyMat4x3 transform("Transform", &cShapeOwner::transform);
    // The matrix folds its count 4 first, then each identity column's text, translation last.
    uint32_t matrix = FoldChecksum(kChecksumSeed, 4);
    for (const char16_t* column : {u"1, 0, 0", u"0, 1, 0", u"0, 0, 1", u"0, 0, 0"}) {
        matrix = FoldChecksum(matrix, cStringW(column).Hash());
    }
    EXPECT_EQ(transform.Checksum(&owner, none), matrix);
}
