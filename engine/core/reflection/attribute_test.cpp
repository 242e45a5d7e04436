/*
 * Unit tests for attribute sets and attribute kinds. Most tests are tables of cases, where each
 * row pairs an input with the expected result and a reason that is printed on failure. The set
 * tests cover the ordering and replacement of value entries, flag bits, lookups with defaults, and
 * the sharing of attribute objects between a parent set and a copy. The later tests drive the free
 * functions ApplyRange and ApplyScale through a set that holds one range or scale attribute. They
 * also check the integer saturation of two-value attributes, the positions in a string list, and
 * the texts of an enum item.
 */
#include "engine/core/reflection/attribute.h"

#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/attribute_range.h"
#include "engine/core/reflection/attribute_set.h"
#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace {

// Collects the ids of the set's value entries in the order Values gives them, so one vector
// comparison checks both membership and ordering. Flag bits set with Set never appear here.
std::vector<int32_t> Ids(const cAttributeSet& set)
{
    std::vector<int32_t> ids;
    for (const cAttribute* attribute : set.Values()) {
        ids.push_back(attribute->Id());
    }
    return ids;
}

TEST(AttributeSet, InsertKeepsIdsAscendingAndReplacesTheSameId)
{
    struct Case {
        std::vector<int32_t> inserted;
        std::vector<int32_t> expected;
        const char* why;
    };
    const Case cases[] = {
        {{65, 64, 66}, {64, 65, 66}, "66 after 65 and 64 goes last"},
        {{66, 64, 65}, {64, 65, 66}, "65 goes between"},
        {{65, 65}, {65}, "the same id replaces"},
        {{98, 64, 98, 70}, {64, 70, 98}, "replacement keeps its place"},
    };
    for (const Case& c : cases) {
        // A deque keeps earlier elements at their addresses as new ones are appended, which
        // matters because the set stores the pointers; a vector could move them when it grows.
        std::deque<cAttributeInt> attributes;
        cAttributeSet set;
        for (size_t i = 0; i < c.inserted.size(); ++i) {
            // The value is the insertion index, so two objects inserted with the same id can still
            // be told apart.
            attributes.emplace_back(c.inserted[i], static_cast<int32_t>(i));
            ASSERT_TRUE(set.Insert(&attributes.back()));
        }
        EXPECT_EQ(Ids(set), c.expected) << c.why;
        // The last inserted id must map to the last created object; in the row {65, 65} that is
        // the second of two objects with id 65, which shows replacement rather than keeping the
        // first.
        int32_t last = c.inserted.back();
        EXPECT_EQ(set.Find(last), &attributes.back()) << c.why << ": the latest insert wins";
    }
}

TEST(AttributeSet, RemoveClearsFlagBitsOrRemovesValueAttributes)
{
    struct Case {
        int32_t removed;
        uint64_t mask;
        std::vector<int32_t> ids;
        const char* why;
    };
    const Case cases[] = {
        {5, 1u << 19, {64, 65}, "flag id clears its bit, array unchanged"},
        {19, 1u << 5, {64, 65}, "another flag"},
        {65, (1u << 5) | (1u << 19), {64}, "value id removes its entry"},
        {70, (1u << 5) | (1u << 19), {64, 65}, "an absent id changes nothing"},
    };
    // Both value attributes are reused across rows because each row builds a fresh set, and the
    // set only points at them.
    cAttributeInt clamp(64, 1);
    cAttributeInt wrap(65, 2);
    for (const Case& c : cases) {
        cAttributeSet set;
        set.Set(5);
        set.Set(19);
        // Inserted in reverse id order, 65 before 64, so the expected {64, 65} also depends on
        // sorted insertion.
        set.Insert(&wrap);
        set.Insert(&clamp);
        // Ids 5 and 19 start as mask bits, so removing 5 leaves only 1 << 19; removing 65 drops
        // its array entry; 70 was never added and leaves both mask and array as they were.
        set.Remove(c.removed);
        EXPECT_EQ(set.Mask(), c.mask) << c.why;
        EXPECT_EQ(Ids(set), c.ids) << c.why;
    }
}

TEST(AttributeSet, LookupsGiveTheAttributeOrTheDefault)
{
    cAttributeInt order(65, 8000);
    cAttributeFloat scale(67, 0.5f);
    cAttributeSet set;
    set.Insert(&order);
    set.Insert(&scale);
    set.Set(7);

    EXPECT_EQ(set.GetValue(65, 0), 8000);
    EXPECT_EQ(set.GetValue(96, -1), -1) << "absent: the default";
    // GetValue reads only Int attributes: id 67 holds a float, so the default comes back even
    // though Find(67) succeeds.
    EXPECT_EQ(set.GetValue(67, -1), -1) << "not an Int attribute: the default";
    EXPECT_EQ(set.Find(66), nullptr);
    EXPECT_EQ(set.Find(67), &scale);
    EXPECT_TRUE(set.Has(7));
    EXPECT_FALSE(set.Has(6));
    // Has tests only mask bits, so a value entry with id 65 does not count as a flag.
    EXPECT_FALSE(set.Has(65)) << "value ids are not flags";
}

TEST(AttributeSet, ACopyInheritsTheParentsAttributeObjects)
{
    cAttributeInt processor(96, 2);
    cAttributeInt order(65, 10);
    cAttributeInt childOrder(65, 20);
    cAttributeSet parent;
    parent.Set(5);
    parent.Insert(&processor);
    parent.Insert(&order);

    cAttributeSet child;
    // CopyFrom copies the parent's pointers, not the attribute objects, so the child finds the
    // very object the parent holds.
    ASSERT_TRUE(child.CopyFrom(parent));
    EXPECT_EQ(child.Find(96), &processor) << "the same object, shared";
    EXPECT_EQ(child.GetValue(96, -1), 2) << "not declared by the child: the parent's value";
    EXPECT_TRUE(child.Has(5));

    // Inserting childOrder with id 65 replaces only the child's entry, and Remove(5) clears only
    // the child's bit, so neither change reaches the parent.
    child.Insert(&childOrder);
    child.Remove(5);
    EXPECT_EQ(child.GetValue(65, 0), 20) << "the child overrides";
    EXPECT_EQ(parent.GetValue(65, 0), 10) << "the parent keeps its own";
    EXPECT_TRUE(parent.Has(5));
}

TEST(AttributeSet, InitAllResolvesEachSharedAttributeOnce)
{
    cAttributeClass known("cAttributeInt", 85);
    cAttributeClass unknown("cNoSuchClass", 86);
    cAttributeSet parent;
    parent.Insert(&known);
    parent.Insert(&unknown);
    cAttributeSet child;
    // The child copies the parent's pointers before InitAll, so both sets refer to the same known
    // and unknown objects.
    child.CopyFrom(parent);

    // Resolving looks the class name up: a registered name gives its class record, an unregistered
    // one leaves null, and the resolved attribute is marked with kObjectMarked.
    parent.InitAll();
    EXPECT_EQ(known.Record(), cAttributeInt::Class());
    EXPECT_EQ(unknown.Record(), nullptr);
    EXPECT_TRUE(known.HasFlags(kObjectMarked));

    // The shared object is changed after it was marked, and the child's pass leaves its record as
    // the parent's pass set it.
    known.SetExact(true);
    child.InitAll();
    EXPECT_EQ(known.Record(), cAttributeInt::Class()) << "already resolved through the parent";
}

TEST(AttributeKinds, AreRegisteredUnderAttributeWithoutFactory)
{
    const char* names[] = {"cAttribute", "cAttributeInt", "cAttributeFloat", "cAttributeVec2",
                           "cAttributeString", "cAttributeStringList", "cAttributeMemberObject",
                           "cAttributeClass", "cAttributeFunction", "cAttributePropertyObject",
                           "cAttributeEnumItem", "cAttributeEnumObject"};
    for (const char* name : names) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(name);
        ASSERT_NE(record, nullptr) << name;
        // No factory means the registry cannot create these kinds by name.
        EXPECT_FALSE(record->HasFactory()) << name;
        // cAttribute itself derives from cObject; every other listed kind derives from cAttribute.
        const char* parent = std::string(name) == "cAttribute" ? "cObject" : "cAttribute";
        EXPECT_STREQ(record->Parent()->Name(), parent) << name;
    }
}

TEST(AttributeVec2, IntegerBoundsTruncateAndSaturateAtThe64BitLimits)
{
    struct Case {
        double value;
        int64_t expected;
        const char* why;
    };
    // Bounds are converted to int64 by truncation toward zero, and anything outside the int64
    // range saturates. 2^63 is one above INT64_MAX and saturates, -2^63 equals INT64_MIN, and 2^63
    // - 1024 is the largest double below 2^63, so it converts exactly.
    const Case cases[] = {
        {2.9, 2, "truncated towards zero"},
        {-2.9, -2, "negative truncated towards zero"},
        {1e35, INT64_MAX, "far above the limit"},
        {-1e35, INT64_MIN, "far below the limit"},
        {9223372036854775808.0, INT64_MAX, "2^63 itself does not fit"},
        {-9223372036854775808.0, INT64_MIN, "-2^63 fits exactly"},
        {9223372036854774784.0, 9223372036854774784, "the largest double below 2^63 is kept"},
        {std::numeric_limits<double>::infinity(), INT64_MAX, "infinity"},
        {-std::numeric_limits<double>::infinity(), INT64_MIN, "negative infinity"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "NaN gives 0"},
    };
    for (const Case& c : cases) {
        const cAttributeVec2 pair(kPropAttrClampRange, 0, c.value);
        EXPECT_EQ(pair.First(), 0);
        EXPECT_EQ(pair.Second(), c.expected) << c.why;
        // The swapped construction checks that the first bound goes through the same conversion.
        const cAttributeVec2 swapped(kPropAttrClampRange, c.value, 0);
        EXPECT_EQ(swapped.First(), c.expected) << c.why << " (first)";
    }
}

struct FloatRangeCase {
    int32_t id;  // 0: no range
    float low;
    float high;
    float value;
    float expected;
    const char* why;
};

TEST(AttributeRange, FloatValuesAreWrappedOrClamped)
{
    // Wrapping maps into [low, high): -30 + 360 = 330, 370 - 360 = 10, 360 itself gives 0, and 190
    // in [-180, 180) gives 190 - 360 = -170. Clamping returns low or high for values outside the
    // range.
    const FloatRangeCase cases[] = {
        {64, 0, 2, 3.5f, 2, "above the clamp range"},
        {64, 0, 2, -1, 0, "below the clamp range"},
        {64, 0, 2, 1.25f, 1.25f, "inside the clamp range"},
        {65, 0, 360, -30, 330, "negative wraps from the top"},
        {65, 0, 360, 370, 10, "above wraps from the bottom"},
        {65, 0, 360, 360, 0, "high itself wraps to low"},
        {65, -180, 180, 190, -170, "range below zero"},
        {0, 0, 0, 1e6f, 1e6f, "no range: unchanged"},
    };
    for (const FloatRangeCase& c : cases) {
        cAttributeVec2 range(c.id, c.low, c.high);
        cAttributeSet set;
        // With id 0 no attribute is inserted, so ApplyRange sees an empty set.
        if (c.id != 0) {
            set.Insert(&range);
        }
        EXPECT_FLOAT_EQ(ApplyRange(set, c.value), c.expected) << c.why;
        // Only values[1] is checked, so the array overload must reach the second element and not
        // stop after the first.
        float values[2] = {c.value, c.value};
        ApplyRange(set, values, 2);
        EXPECT_FLOAT_EQ(values[1], c.expected) << c.why << " (array)";
    }
}

TEST(AttributeRange, IntegerValuesAreWrappedOrClamped)
{
    struct Case {
        int32_t id;
        int64_t low;
        int64_t high;
        int64_t value;
        int64_t expected;
        const char* why;
    };
    // Wraps of more than one turn: -390 + 2 * 360 = 330 and 725 - 2 * 360 = 5. In [10, 20), 5 + 10
    // = 15. A wrap range of zero width has no period to add, so the value comes back as given.
    const Case cases[] = {
        {65, 0, 360, -30, 330, "negative wraps from the top"},
        {65, 0, 360, -390, 330, "more than one turn below"},
        {65, 0, 360, 725, 5, "more than one turn above"},
        {65, 10, 20, 5, 15, "range away from zero"},
        {64, -5, 5, 100, 5, "clamped high"},
        {64, -5, 5, -100, -5, "clamped low"},
        {65, 3, 3, 7, 7, "a wrap range of zero width leaves the value"},
    };
    for (const Case& c : cases) {
        cAttributeVec2 range(c.id, static_cast<double>(c.low), static_cast<double>(c.high));
        cAttributeSet set;
        set.Insert(&range);
        EXPECT_EQ(ApplyRange(set, c.value), c.expected) << c.why;
        // The 32-bit array overload gets the same rows; every value and bound here fits in
        // int32_t.
        int32_t values[1] = {static_cast<int32_t>(c.value)};
        ApplyRange(set, values, 1);
        EXPECT_EQ(values[0], c.expected) << c.why << " (32-bit array)";
    }
}

TEST(AttributeRange, IntegerWrapOverTheWholeRangeIsDefined)
{
    // Bounds of +-1e35 saturate to the 64-bit limits; the width then overflows and wraps.
    cAttributeVec2 range(65, -1e35, 1e35);
    cAttributeSet set;
    set.Insert(&range);
    // For the value 5 the 64-bit result is INT64_MIN, and the test pins that value.
    EXPECT_EQ(ApplyRange(set, int64_t{5}), INT64_MIN);
    int32_t values[1] = {5};
    ApplyRange(set, values, 1);
    EXPECT_EQ(values[0], 0) << "the bounds' low 32 bits are 0 and -1";
}

TEST(AttributeRange, WrapTakesPrecedenceOverClamp)
{
    cAttributeVec2 clamp(64, 0, 2);
    cAttributeVec2 wrap(65, 0, 360);
    cAttributeSet set;
    set.Insert(&clamp);
    set.Insert(&wrap);
    // With both a clamp [0, 2] and a wrap [0, 360) in the set, -30 gives the wrapped 330 and not
    // the clamped 0.
    EXPECT_FLOAT_EQ(ApplyRange(set, -30.0f), 330.0f);
}

TEST(AttributeRange, ScaleConvertsBetweenTextAndStoredValues)
{
    struct Case {
        bool hasScale;
        float scale;
        float value;
        bool toStored;
        float expected;
        const char* why;
    };
    // Converting to stored multiplies, 2 * 0.025 = 0.05; converting to text divides, 0.05 / 0.025
    // = 2. A zero scale, like an absent one, leaves values unchanged.
    const Case cases[] = {
        {true, 0.025f, 2, true, 0.05f, "parsed text is multiplied"},
        {true, 0.025f, 0.05f, false, 2, "text is the value divided"},
        {true, 0, 2, true, 2, "a scale of 0 leaves values"},
        {false, 0, 2, false, 2, "no scale leaves values"},
    };
    for (const Case& c : cases) {
        cAttributeFloat scale(67, c.scale);
        cAttributeSet set;
        if (c.hasScale) {
            set.Insert(&scale);
        }
        // All three elements are checked, so the array loop must cover the whole count.
        float values[3] = {c.value, c.value, c.value};
        ApplyScale(set, values, 3, c.toStored);
        for (float v : values) {
            EXPECT_FLOAT_EQ(v, c.expected) << c.why;
        }
    }
}

TEST(AttributeStringList, NamesKeepTheirPositions)
{
    cAttributeInt payload(83, 1);
    cAttributeStringList list(66);
    list.Add("cLocalSettings");
    // The second name carries a payload pointer that its entry keeps; the others are added without
    // one.
    list.Add("cResourceManager", &payload);
    list.Add("cScheduler");
    // IndexOf gives the zero-based position in insertion order.
    EXPECT_EQ(list.IndexOf("cLocalSettings"), 0);
    EXPECT_EQ(list.IndexOf("cScheduler"), 2);
    EXPECT_EQ(list.IndexOf("cScheduler2"), -1) << "whole names only";
    EXPECT_EQ(list.Entries()[1].payload, &payload);
}

TEST(AttributeEnumItem, ValueTextsAreDecimalOrWidenedText)
{
    cAttributeEnumItem item;
    // A default-constructed enum item has id 69.
    EXPECT_EQ(item.Id(), 69);
    item.AddValue(-3);
    item.AddValue(12);
    // Numeric values are stored as decimal text, a text value is widened to UTF-16 as given, and
    // names go to a separate list that ValueTexts does not include.
    item.AddValueText("cEntity:4");
    item.AddName(cStringW(u"Minus three"));
    const char16_t* expected[] = {u"-3", u"12", u"cEntity:4"};
    ASSERT_EQ(item.ValueTexts().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(item.ValueTexts()[i].EqualsCStr(expected[i])) << i;
    }
    // Clear empties both the value texts and the names.
    item.Clear();
    EXPECT_EQ(item.ValueTexts().Count(), 0);
    EXPECT_EQ(item.Names().Count(), 0);
}

}  // namespace
