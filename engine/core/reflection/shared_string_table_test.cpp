/*
 * Uses buffer pointers and reference counts to observe whether texts are shared or copied.
 */
#include "engine/core/reflection/shared_string_table.h"

#include <gtest/gtest.h>

TEST(SharedStringTable, FindMatchesHashLengthAndBytes)
{
    cSharedStringTable table;
    const cString grid("grid");
    const cString aa("Aa");
    table.Insert(grid);
    table.Insert(aa);
    struct Case {
        cString text;
        const cString* expected;
        const char* why;
    };
    // With h = h*31 + byte, "Aa" gives 65*31+97 = 2112 and "BB" gives 66*31+66 = 2112. The pair
    // collides, so only the byte comparison can tell them apart.
    const Case cases[] = {
        {cString("grid"), &grid, "equal bytes in another buffer"},
        {grid, &grid, "the same buffer"},
        {cString("Aa"), &aa, "found by its bytes"},
        {cString("BB"), nullptr, "same hash as \"Aa\" (2112), other bytes"},
        {cString("gri"), nullptr, "a prefix"},
        {cString("grids"), nullptr, "a longer text"},
        {cString(), nullptr, "empty was never entered"},
    };
    for (const Case& c : cases) {
        const cSharedStringTable::cEntry* entry = table.Find(c.text);
        if (c.expected == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.why;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.why;
        // Equal Text pointers show the entry shares the inserted buffer instead of holding a copy.
        EXPECT_EQ(entry->text.Text(), c.expected->Text()) << c.why << ": the entry shares the inserted buffer";
        EXPECT_EQ(entry->hash, c.text.Hash()) << c.why;
    }
}

TEST(SharedStringTable, InsertKeepsOneEntryPerDistinctText)
{
    struct Case {
        const char* text;
        int32_t count;
        const char* why;
    };
    // Unlike Share, Insert enters the empty text, so the count reaches 3 and stays there on the
    // repeat.
    const Case cases[] = {
        {"Aa", 1, "new text"},
        {"Aa", 1, "an equal text changes nothing"},
        {"BB", 2, "a colliding hash with other bytes is its own entry"},
        {"", 3, "Insert enters whatever it is given"},
        {"", 3, "once"},
    };
    cSharedStringTable table;
    for (const Case& c : cases) {
        table.Insert(cString(c.text));
        EXPECT_EQ(table.Count(), c.count) << c.why;
    }
    // Confirms the colliding entry kept its own bytes.
    EXPECT_EQ(table.Find(cString("BB"))->text.Text()[0], 'B');
}

TEST(SharedStringTable, ShareGivesEqualValuesOneBuffer)
{
    cSharedStringTable table;
    cString first("tyre_stack");
    cString second("tyre_stack");
    table.Share(first);
    // The count of 2 is the value itself plus the table's entry.
    EXPECT_EQ(first.RefCount(), 2) << "the first value is entered: itself and the entry";
    table.Share(second);
    EXPECT_EQ(second.Text(), first.Text()) << "the second value takes the entry's buffer";
    EXPECT_EQ(first.RefCount(), 3) << "two values and the entry";
    EXPECT_EQ(table.Count(), 1);

    cString empty;
    table.Share(empty);
    EXPECT_EQ(table.Count(), 1) << "an empty value is not entered";

    // Appending copies the shared buffer, so first drops back to itself plus the entry.
    second.AppendCStr("s");
    EXPECT_EQ(first.RefCount(), 2) << "a write copies the shared buffer first";
    EXPECT_EQ(table.Find(cString("tyre_stack"))->text.Text(), first.Text()) << "the entry is unchanged";
}

TEST(SharedStringTable, ClearReleasesTheEntriesAndLeavesTheTableUsable)
{
    cSharedStringTable table;
    cString value("marker");
    table.Share(value);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    // Clear drops the entry's reference, leaving only the value's own.
    EXPECT_EQ(value.RefCount(), 1) << "the entry's reference is released";
    EXPECT_EQ(table.Find(value), nullptr);
    table.Share(value);
    EXPECT_EQ(table.Count(), 1);
}
