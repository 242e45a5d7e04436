/*
 * Tests cPropertyEnum parsing, writing and display, and its location over enumeration fields and
 * accessors. It also checks which field types the EnumField concept accepts, and how both boolean
 * enumerations are registered and filled. Each table case builds a fresh owner and property, so no
 * value or attribute carries over between rows.
 */
#include "engine/core/reflection/property_enum.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Non-consecutive values, one of them negative, check that the stored integer is the enumerator
// value itself: 3 reads as Grid and -2 as Surface.
enum class eSnapType : int32_t { None = 0, Grid = 3, Surface = -2 };
enum eFixedUnscoped : int32_t { kFixedFirst };
// eFixedUnscoped has a fixed int32_t underlying type and passes EnumField; eFloating has none, so
// EnumField rejects it.
enum eFloating { kFloatingFirst, kFloatingLast = 0x10000 };

class cEnumOwner : public cObject {
public:
    eSnapType GetSnap() const { return snap; }
    void SetSnap(eSnapType value) { snap = value; }

    int32_t mode = 0;
    eSnapType snap = eSnapType::None;
};

// Joins the texts with single spaces and no trailing space, so a two-item list compares as "0 1".
std::string Join(const cArray<cStringW>& texts)
{
    std::string joined;
    for (const cStringW& text : texts) {
        joined += (joined.empty() ? "" : " ") + Narrow(text);
    }
    return joined;
}

}  // namespace

TEST(PropertyEnumText, BaseTenIntegerStoredAsParsedWithoutRangeOrNames)
{
    struct Case {
        const char16_t* text;
        const char* written;
        const char* why;
    };
    const Case cases[] = {
        {u"3", "3", "stored and written as the number"},
        {u"", "0", "empty text gives 0"},
        {u"Grid", "0", "names are not read"},
        {u"-7", "-7", "negative values"},
        {u"0x10", "0", "base 10 only"},
        {u"99999999999", "2147483647", "saturates at the 32-bit limit"},
    };
    for (const Case& c : cases) {
        cEnumOwner owner;
        cPropertyEnum mode("Mode", &cEnumOwner::mode);
        // The 0 .. 1 clamp range is inserted to show that it is ignored: 3 and -7 are kept as they
        // are.
        cAttributeVec2 clamp(kPropAttrClampRange, 0, 1);
        mode.Attributes().Insert(&clamp);
        // cBoolEnum names only False and True, so "Grid" is not a name and parses as an integer,
        // giving 0.
        cBoolEnum names;
        mode.Attributes().Insert(&names);
        mode.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Narrow(mode.ToString(&owner, -1)), c.written) << c.why;
    }
}

TEST(PropertyEnumText, ValueNamesOfTheEnumerationReadAsTheirValuesAndShowOnDisplay)
{
    struct Case {
        const char16_t* text;
        const char* written;
        const char* shown;
        const char* why;
    };
    const Case cases[] = {
        {u"Enabled", "1", "Enabled", "a name reads as its value"},
        {u"Disabled", "0", "Disabled", "the first name"},
        {u"enabled", "0", "Disabled", "names match exactly"},
        {u"1", "1", "Enabled", "numbers still read"},
        {u"7", "7", "7", "a value without a name shows as its number"},
    };
    for (const Case& c : cases) {
        cEnumOwner owner;
        cPropertyEnum mode("Mode", &cEnumOwner::mode);
        cBoolEnableDisableEnum names;
        mode.Attributes().Insert(&names);
        mode.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Narrow(mode.ToString(&owner, -1)), c.written) << c.why;
        EXPECT_EQ(Narrow(mode.ToDisplayString(&owner, -1)), c.shown) << c.why;
    }
}

TEST(PropertyEnumLocation, EnumerationFieldsGettersAndSettersReadAsIntegers)
{
    cEnumOwner owner;
    const cPropertyEnum member("Snap", &cEnumOwner::snap);
    const cPropertyEnum accessors("Snap", &cEnumOwner::GetSnap, &cEnumOwner::SetSnap);
    member.FromString(&owner, -1, cStringW(u"3"));
    EXPECT_EQ(owner.snap, eSnapType::Grid);
    accessors.FromString(&owner, -1, cStringW(u"-2"));
    EXPECT_EQ(owner.snap, eSnapType::Surface);
    // Both properties read the same field, so each one reports the value the other wrote.
    EXPECT_EQ(Narrow(member.ToString(&owner, -1)), "-2");
    EXPECT_EQ(Narrow(accessors.ToString(&owner, -1)), "-2");
}

// A file may store any word: only fields that can hold every 32-bit value are accepted.
static_assert(EnumField<int32_t> && EnumField<uint32_t> && EnumField<eSnapType> && EnumField<eFixedUnscoped>);
static_assert(!EnumField<eFloating>, "no fixed underlying type: values beyond its bit range are undefined");
static_assert(!EnumField<int16_t> && !EnumField<int64_t>);

TEST(BoolEnumerations, FillListsFalseAndTrueValuesWithTheirNames)
{
    struct Case {
        const char* className;
        const char* names;
    };
    const Case cases[] = {
        {"cBoolEnum", "False True"},
        {"cBoolEnableDisableEnum", "Disabled Enabled"},
    };
    cBoolEnum plain;
    cBoolEnableDisableEnum enable;
    // items pairs with cases index by index, so the two arrays must stay in the same order.
    cAttributeEnumItem* items[] = {&plain, &enable};
    for (int i = 0; i < 2; ++i) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(cases[i].className);
        ASSERT_NE(record, nullptr) << cases[i].className;
        EXPECT_EQ(record->Parent(), cAttributeEnumItem::Class()) << cases[i].className;
        EXPECT_FALSE(record->HasFactory()) << cases[i].className;
        EXPECT_EQ(items[i]->GetClass(), record);
        // Each enumeration reports the enum-item attribute id, which is the id that
        // FilledEnumeration looks up.
        EXPECT_EQ(items[i]->Id(), kPropAttrEnumItem);
        // Fill ignores its owner, so passing null is accepted here.
        items[i]->Fill(nullptr);
        EXPECT_EQ(Join(items[i]->ValueTexts()), "0 1") << cases[i].className;
        EXPECT_EQ(Join(items[i]->Names()), cases[i].names) << cases[i].className;
    }
}
