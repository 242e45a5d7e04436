/*
 * Tests the integer property kinds by parsing text into a fixture owner with FromString and
 * comparing what ToString writes back. The cases cover number bases, empty and malformed text,
 * saturation, and how many components each width keeps. They also cover wrap and clamp range
 * attributes, getter and setter access, and the checksum. A single integer and a vector read the
 * same text side by side, so each row shows where the two differ.
 */
#include "engine/core/reflection/property_int.h"

#include "engine/core/reflection/attribute.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Owner with one member per tested width. SetCount adds 1, so a value that went through the setter
// can be told apart from one written to the member directly.
class cIntOwner : public cObject {
public:
    int32_t GetCount() const { return count; }
    void SetCount(int32_t value) { count = value + 1; }

    int32_t count = 0;
    int2 cell{};
    int3 voxel{};
    int4 rect{};
};

}  // namespace

// Both kinds read the same text. For "010, 0x10" the single integer reads base ten and stops at
// the comma, giving 10. The two-component vector reads 010 as octal 8 and 0x10 as hexadecimal 16.
TEST(PropertyIntText, SingleIntegersAreBaseTenVectorsTakeTheAutomaticBase)
{
    struct Case {
        const char16_t* text;
        const char* count;  // cPropertyInt
        const char* cell;   // cPropertyInt2
        const char* why;
    };
    const Case cases[] = {
        {u"010, 0x10", "10", "8, 16", "a leading 0 is octal and 0x hexadecimal only for vectors"},
        {u"", "0", "0, 0", "empty text gives 0"},
        {u"abc", "0", "0, 0", "garbage gives 0"},
        {u"7", "7", "7, 0", "a missing component is 0"},
        {u"3,,5", "3", "3, 0", "an empty component is 0"},
        {u"-12 0X1f", "-12", "-12, 31", "a blank separates; 0X is hexadecimal too"},
        {u"99999999999, -99999999999", "2147483647", "2147483647, -2147483648", "saturates at the 32-bit limits"},
        {u"0x", "0", "0, 0", "a prefix without digits reads as 0"},
    };
    // A fresh owner and fresh properties for each row start every member at zero, so each
    // expectation depends only on that row's text.
    for (const Case& c : cases) {
        cIntOwner owner;
        cPropertyInt count("Count", &cIntOwner::count);
        cPropertyInt2 cell("Cell", &cIntOwner::cell);
        count.FromString(&owner, -1, cStringW(c.text));
        cell.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Narrow(count.ToString(&owner, -1)), c.count) << c.why;
        EXPECT_EQ(Narrow(cell.ToString(&owner, -1)), c.cell) << c.why;
    }
}

// One five-component text goes to each width, and each keeps only its leading components. Example:
// the two-wide kind keeps "1, -2" and drops 3, -4 and 5.
TEST(PropertyIntText, EachWidthReadsAndWritesItsOwnComponents)
{
    cIntOwner owner;
    const cStringW text(u"1, -2, 3, -4, 5");
    cPropertyInt2 cell("Cell", &cIntOwner::cell);
    cPropertyInt3 voxel("Voxel", &cIntOwner::voxel);
    cPropertyInt4 rect("Rect", &cIntOwner::rect);
    // Cases hold each property through a base-class reference, so the loop calls the virtual
    // FromString, ToString and ToDisplayString of each kind.
    struct Case {
        const cProperty& property;
        const char* expected;
    };
    const Case cases[] = {
        {cell, "1, -2"},
        {voxel, "1, -2, 3"},
        {rect, "1, -2, 3, -4"},
    };
    for (const Case& c : cases) {
        c.property.FromString(&owner, -1, text);
        EXPECT_EQ(Narrow(c.property.ToString(&owner, -1)), c.expected) << c.property.Name().Text();
        // Integer vectors have no separate display formatting: their display text equals their
        // ToString text.
        EXPECT_EQ(Narrow(c.property.ToDisplayString(&owner, -1)), c.expected) << "display text is the text";
    }
}

// The same range attribute goes into a single integer and a three-component vector. The single
// integer applies the bounds as 64-bit values, while the vector keeps only their low 32 bits.
// Example: clamp 0 .. 2^32+10 leaves 2000000000 for the integer, but the vector's bounds become 0
// .. 10, so 2000000000 and 20 both become 10.
TEST(PropertyIntRange, SingleIntegersUse64BitBoundsVectors32BitArithmetic)
{
    struct Case {
        int32_t id;
        double low, high;
        const char16_t* text;
        const char* count;  // cPropertyInt
        const char* voxel;  // cPropertyInt3
        const char* why;
    };
    const Case cases[] = {
        {kPropAttrWrapRange, 0, 16, u"17, -1, 16", "1", "1, 15, 0", "wrap 0 .. 16: 17 is 1, -1 is 15, 16 is 0"},
        {kPropAttrWrapRange, -10, 10, u"25, -25, 3", "5", "5, -5, 3", "wrap round a range across 0"},
        {kPropAttrClampRange, -5, 5, u"100, -100, 2", "5", "5, -5, 2", "clamp each component"},
        {kPropAttrClampRange, 0, 4294967296.0 + 10, u"2000000000, 20, 5", "2000000000", "10, 10, 5",
         "bounds beyond 32 bits: the vector takes their low 32 bits (0 .. 10)"},
        {kPropAttrWrapRange, -2147483648.0, 2147483647.0, u"2147483647, -2147483648, 5", "-2147483648",
         "-2147483648, -2147483648, -2147483648",
         "the top of a wrap range is its bottom; a 32-bit width of -1 sends every component to the bottom, no fault"},
        {kPropAttrWrapRange, 0, 4294967296.0 + 10, u"-1, 12, 3", "9", "9, 2, 3",
         "the 64-bit result 2^32 + 9 keeps its low 32 bits; the vector wraps round 0 .. 10"},
    };
    for (const Case& c : cases) {
        cIntOwner owner;
        cPropertyInt count("Count", &cIntOwner::count);
        cPropertyInt3 voxel("Voxel", &cIntOwner::voxel);
        // The attribute is a local of the loop body and is inserted by address. Both properties
        // are destroyed in the same iteration.
        cAttributeVec2 range(c.id, c.low, c.high);
        count.Attributes().Insert(&range);
        voxel.Attributes().Insert(&range);
        count.FromString(&owner, -1, cStringW(c.text));
        voxel.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Narrow(count.ToString(&owner, -1)), c.count) << c.why;
        EXPECT_EQ(Narrow(voxel.ToString(&owner, -1)), c.voxel) << c.why;
    }
}

// With the getter and setter constructor, FromString stores through SetCount, so 41 becomes 42.
// ToString then reads 42 back through GetCount.
TEST(PropertyIntLocation, PlainIntegersPassByValueThroughGetterAndSetter)
{
    cIntOwner owner;
    cPropertyInt count("Count", &cIntOwner::GetCount, &cIntOwner::SetCount);
    count.FromString(&owner, -1, cStringW(u"41"));
    EXPECT_EQ(owner.count, 42);
    EXPECT_EQ(Narrow(count.ToString(&owner, -1)), "42");
}

// Pins the checksum to one fixed value for the text "1, -2, 3". A change to the vector text format
// or to the hash breaks this test.
TEST(PropertyIntChecksum, IsTheHashOfTheText)
{
    cIntOwner owner;
    owner.voxel = {1, -2, 3};
    cPropertyInt3 voxel("Voxel", &cIntOwner::voxel);
    cNoObjects checksummer;
    EXPECT_EQ(voxel.Checksum(&owner, checksummer), 0x32D85F35u) << "hash of \"1, -2, 3\"";
}
