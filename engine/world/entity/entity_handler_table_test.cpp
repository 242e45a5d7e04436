/*
 * Checks that removing handler records from a nested walk keeps an outer walk exact, and that keys
 * share buckets by hash modulo seven.
 */
#include "engine/world/entity/entity_handler_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr cMessageType kKey{3, 5};

// Records 0..count-1 of one key, the record's number in its component key.
void Fill(cEntityHandlerTable& table, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        table.Add(kKey)->componentKey = i;
    }
}

// Removes record `number` through a walk of its own, as a handler removing a registration does.
void RemoveByNestedWalk(cEntityHandlerTable& table, int32_t number)
{
    // A second iterator registered while the outer one is live, so RemoveAt must adjust both of
    // them.
    cEntityHandlerTable::cIterator it;
    table.Begin(it, kKey);
    while (EntityMessageHandler* record = table.Next(it)) {
        if (record->componentKey == number) {
            table.RemoveCurrent(it);
        }
    }
    table.End(it);
}

TEST(EntityHandlerTable, RemovalDuringAWalkNeitherSkipsNorRepeats)
{
    struct Case {
        int32_t at;             // the record the outer walk stands on
        int32_t remove;         // the record removed there
        std::vector<int32_t> visited;
        const char* why;
    };
    // Trace of the first case: the bucket is [0,1,2,3]; removing 1 while standing on it moves 3
    // into slot 1 and steps the walk back, so the visits are 0, 1, 3, 2.
    const Case cases[] = {
        {1, 1, {0, 1, 3, 2}, "the current record: the last fills its place and is still visited"},
        {2, 0, {0, 1, 2, 3}, "an earlier record: the rest moves down in order"},
        {1, 3, {0, 1, 2}, "a later record is not visited"},
        {3, 3, {0, 1, 2, 3}, "the last record while standing on it"},
    };
    for (const Case& c : cases) {
        cEntityHandlerTable table;
        Fill(table, 4);
        std::vector<int32_t> visited;
        cEntityHandlerTable::cIterator it;
        table.Begin(it, kKey);
        while (EntityMessageHandler* record = table.Next(it)) {
            visited.push_back(record->componentKey);
            if (record->componentKey == c.at) {
                RemoveByNestedWalk(table, c.remove);
                // Current is null exactly when the outer walk stood on the removed record.
                EXPECT_EQ(it.Current() == nullptr, c.at == c.remove) << c.why;
            }
        }
        table.End(it);
        EXPECT_EQ(visited, c.visited) << c.why;
        // One record removed out of four.
        EXPECT_EQ(table.Count(), 3) << c.why;
    }
}

TEST(EntityHandlerTable, KeysShareBucketsByHashModuloSeven)
{
    cEntityHandlerTable table;
    table.Add({0, 7});
    table.Add({0, 0});
    table.Add({1, 0});
    // {0,7} and {0,0} share bucket 0, and that bucket's first record is {0,7}, added first, with
    // hash 7.
    EXPECT_EQ(table.Bucket(0).Count(), 2) << "codes 0 and 7 of class 0";
    EXPECT_EQ(table.Bucket(19 % 7).Count(), 1);
    EXPECT_EQ(table.Bucket(0)[0].hash, 7u);
}

}  // namespace
