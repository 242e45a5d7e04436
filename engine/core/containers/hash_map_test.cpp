/*
 * Exercises cHashMap through cIntHashMap and cStringHashMap, many cases with tiny bucket counts so
 * that bucket order, and which path RemoveAt takes, can be predicted. The walk tests check that
 * removal through the iterator, the map or a second iterator leaves each remaining entry visited
 * once. They also check that Destroy or the destructor detaches iterators. The rest covers
 * duplicate keys, bucket walks, bucket growth, pointer keys, byte-wise string keys and shared key
 * buffers.
 */
#include "engine/core/containers/hash_map.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using cIntMap = cIntHashMap<int>;

// Walks the whole map; when the walk stands on `standOn`, removes `removed` (through the
// iterator when they are the same). Returns how often each key was visited.
std::map<int, int> WalkRemoving(cIntMap& map, int standOn, int removed)
{
    std::map<int, int> visits;
    for (cHashMapIterator<cIntMap::cEntry> it(map); it.Next();) {
        const int key = it.Current().key;
        ++visits[key];
        if (key != standOn)
            continue;
        // The iterator turns invalid and steps back one, so Next lands on what now fills the slot.
        // With keys 1..5 in one bucket and the iterator on 2 at index 1, entry 5 moves there and
        // the walk goes on 5, 3, 4.
        if (removed == standOn) {
            it.RemoveCurrent();
            EXPECT_FALSE(it.IsValid()) << "the current entry is gone";
        } else {
            // An earlier entry is removed in order and the iterator drops one index: on 4 at index
            // 3, removing 1 leaves 2,3,4,5 with the iterator at index 2. A later entry, or one in
            // another bucket, is replaced by its bucket's last entry.
            map.Remove(removed);
            EXPECT_TRUE(it.IsValid());
            EXPECT_EQ(it.Current().key, standOn) << "the iterator keeps its entry";
        }
    }
    return visits;
}

TEST(HashMap, RemovalDuringAWalkVisitsEveryRemainingEntryExactlyOnce)
{
    // With 3 buckets, keys 0,3,6 fall in bucket 0, 1,4 in bucket 1 and 2,5,8 in bucket 2, each in
    // insertion order.
    const struct {
        int buckets;
        std::vector<int> keys;
        int standOn;
        int removed;
        const char* why;
    } cases[] = {
        {1, {1, 2, 3, 4, 5}, 2, 2, "current entry removed: the last entry fills the gap"},
        {1, {1, 2, 3, 4, 5}, 5, 5, "current entry is the bucket's last"},
        {1, {1, 2, 3, 4, 5}, 4, 1, "entry before the iterator: the bucket keeps its order"},
        {1, {1, 2, 3, 4, 5}, 2, 5, "entry not yet visited"},
        {1, {7}, 7, 7, "only entry"},
        {3, {0, 3, 6, 1, 4, 2, 5, 8}, 3, 0, "whole-map walk, earlier entry of the same bucket"},
        {3, {0, 3, 6, 1, 4, 2, 5, 8}, 4, 5, "whole-map walk, entry of a later bucket"},
    };
    for (const auto& c : cases) {
        cIntMap map(c.buckets, cMemoryManager::GetPool(0));
        for (int key : c.keys)
            map.Insert(key, key * 10);
        const std::map<int, int> visits = WalkRemoving(map, c.standOn, c.removed);
        for (int key : c.keys) {
            // A removed key the walk never reached, such as 5 removed while standing on 2, has no
            // visits entry, and at() would throw.
            const bool visitedBeforeRemoval = key == c.removed && visits.count(key);
            if (key != c.removed || visitedBeforeRemoval) {
                EXPECT_EQ(visits.at(key), 1) << c.why << ": key " << key;
            }
        }
        EXPECT_EQ(map.Count(), static_cast<int>(c.keys.size()) - 1) << c.why;
        EXPECT_EQ(map.Find(c.removed), nullptr) << c.why;
    }
}

TEST(HashMap, OuterWalkSurvivesAnInnerWalkThatRemoves)
{
    cIntMap map(1, cMemoryManager::GetPool(0));
    for (int key : {1, 2, 3, 4})
        map.Insert(key, 0);
    std::vector<int> outerVisits;
    for (cHashMapIterator<cIntMap::cEntry> outer(map); outer.Next();) {
        outerVisits.push_back(outer.Current().key);
        if (outer.Current().key != 2)
            continue;
        // Inner removes index 0 while outer stands on index 1, past it, so the bucket compacts in
        // order to 2,3,4 and outer drops to index 0, still on 2.
        for (cHashMapIterator<cIntMap::cEntry> inner(map); inner.Next();) {
            if (inner.Current().key == 1)
                inner.RemoveCurrent();
        }
        EXPECT_EQ(outer.Current().key, 2) << "the outer iterator stood past the removed entry";
    }
    EXPECT_EQ(outerVisits, (std::vector<int>{1, 2, 3, 4}));
}

TEST(HashMap, RemovingThroughAnIteratorWithoutACurrentEntryRemovesNothing)
{
    const struct {
        const char* why;
        void (*prepare)(cIntMap&, cHashMapIterator<cIntMap::cEntry>&);
        int count;
    } cases[] = {
        {"before the first step", [](cIntMap&, cHashMapIterator<cIntMap::cEntry>&) {}, 3},
        {"entry already removed by another iterator",
         [](cIntMap& map, cHashMapIterator<cIntMap::cEntry>& it) {
             it.Next();
             it.Next();
             // Both iterators stand on key 2 at index 1, so both turn invalid and key 3 fills the
             // gap.
             cHashMapIterator<cIntMap::cEntry> other(map);
             other.Next();
             other.Next();
             other.RemoveCurrent();
         },
         2},
        {"entry already removed through it",
         [](cIntMap&, cHashMapIterator<cIntMap::cEntry>& it) {
             it.Next();
             it.Next();
             it.RemoveCurrent();
         },
         2},
        {"map destroyed", [](cIntMap& map, cHashMapIterator<cIntMap::cEntry>& it) {
             it.Next();
             // Destroy empties the map and marks the iterator invalid, so the later RemoveCurrent
             // does nothing.
             map.Destroy();
         },
         0},
    };
    for (const auto& c : cases) {
        cIntMap map(1, cMemoryManager::GetPool(0));
        for (int key : {1, 2, 3})
            map.Insert(key, 0);
        cHashMapIterator<cIntMap::cEntry> it(map);
        c.prepare(map, it);
        it.RemoveCurrent();
        EXPECT_EQ(map.Count(), c.count) << c.why;
        if (c.count == 2) {
            EXPECT_NE(map.Find(1), nullptr) << c.why << ": only key 2 was removed";
            EXPECT_NE(map.Find(3), nullptr) << c.why << ": only key 2 was removed";
        }
    }
}

TEST(HashMap, EqualKeysAreKeptAndTheFirstOneWins)
{
    cIntMap map(251, cMemoryManager::GetPool(0));
    // Key -1 becomes hash 4294967295, bucket 122 of 251, where both -1 entries sit in insertion
    // order. Removing the value-10 entry moves the value-20 entry into index 0.
    map.Insert(-1, 10);
    map.Insert(250, 99);
    map.Insert(-1, 20);
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.FindOr(-1, 0), 10);
    EXPECT_TRUE(map.Remove(-1));
    EXPECT_EQ(map.FindOr(-1, 0), 20);
    EXPECT_TRUE(map.Remove(-1));
    EXPECT_FALSE(map.Remove(-1));
    EXPECT_EQ(map.FindOr(-1, 0), 0);
    EXPECT_EQ(map.FindOr(250, 0), 99);
}

TEST(HashMap, DestroyDetachesActiveIteratorsAndEndsTheirWalk)
{
    // A unique_ptr lets reset destroy the map while iterators declared later still live.
    auto map = std::make_unique<cIntMap>(5, cMemoryManager::GetPool(0));
    for (int key = 0; key < 20; ++key)
        map->Insert(key, key);
    cHashMapIterator<cIntMap::cEntry> walk(*map);
    cHashMapIterator<cIntMap::cEntry> bucketWalk(*map, 3);
    ASSERT_TRUE(walk.Next());
    map->Destroy();
    EXPECT_EQ(map->Count(), 0);
    EXPECT_EQ(walk.Map(), nullptr);
    EXPECT_FALSE(walk.IsValid());
    EXPECT_FALSE(walk.Next());
    EXPECT_FALSE(bucketWalk.Next());

    map->Insert(4, 40);
    EXPECT_EQ(map->FindOr(4, 0), 40) << "a destroyed map is empty and usable";
    cHashMapIterator<cIntMap::cEntry> late(*map);
    // The destructor's Destroy detaches late, so each detached iterator's destructor returns
    // without touching the freed map.
    map.reset();
    EXPECT_FALSE(late.Next()) << "the map's destructor detaches too";
}

TEST(HashMap, BucketWalkStopsAtTheEndOfItsBucket)
{
    // Keys 1, 5 and 9 fall in bucket 1 of 4, in insertion order; 2 and 6 fall in bucket 2.
    cIntMap map(4, cMemoryManager::GetPool(0));
    for (int key : {1, 5, 2, 9, 6})
        map.Insert(key, 0);
    std::vector<int> visited;
    for (cHashMapIterator<cIntMap::cEntry> it(map, 1); it.Next();)
        visited.push_back(it.Current().key);
    EXPECT_EQ(visited, (std::vector<int>{1, 5, 9}));
}

TEST(HashMap, BucketsGrowFromTheMapsPool)
{
    cIntMap map(1, cMemoryManager::GetPool(13));
    std::vector<int> capacities;
    // 28 entries need a growth past 27; from 12 on each growth adds half, rounded down: 18, 27,
    // 40.
    for (int key = 0; key < 28; ++key) {
        map.Insert(key, key);
        if (capacities.empty() || capacities.back() != map.Bucket(0).Capacity())
            capacities.push_back(map.Bucket(0).Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 18, 27, 40}));
    EXPECT_EQ(PoolOfBlock(map.Bucket(0).Data()), 13);
}

TEST(HashMap, PointerKeysFindTheirEntries)
{
    int objects[3];
    cIntHashMap<int, const int*> map(571, cMemoryManager::GetPool(0));
    for (int i = 0; i < 3; ++i)
        map.Insert(&objects[i], i);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map.FindOr(&objects[i], -1), i);
    EXPECT_EQ(map.Find(nullptr), nullptr);
}

TEST(StringHashMap, KeysMatchOnHashLengthAndBytes)
{
    cStringHashMap<int> map(251, cMemoryManager::GetPool(13));
    map.Insert(cString("Aa"), 1);
    map.Insert(cString("cStub"), 2);
    // Under h*31 + c, 65*31+97 and 66*31+66 are both 2112, so "Aa" and "BB" share hash and bucket,
    // and only the length and byte comparison tells them apart.
    ASSERT_EQ(cString("Aa").Hash(), cString("BB").Hash()) << "fixture needs two texts of one hash";
    const struct {
        const char* key;
        int expected;
        const char* why;
    } cases[] = {
        {"Aa", 1, "stored key"},
        {"BB", 0, "same hash, other bytes"},
        {"cStu", 0, "prefix of a stored key"},
        {"cStub", 2, "second key"},
        {"", 0, "empty text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.FindOr(cString(c.key), 0), c.expected) << c.why;
    EXPECT_EQ(*map.Find("cStub!", 5), 2) << "counted bytes, no terminator needed";
}

TEST(StringHashMap, EntriesShareTheKeyBufferUntilRemovedOrDestroyed)
{
    const cString first("first");
    const cString second("second");
    {
        cStringHashMap<int> map(1, cMemoryManager::GetPool(0));
        map.Insert(first, 1);
        map.Insert(second, 2);
        EXPECT_EQ(first.RefCount(), 2);
        EXPECT_TRUE(map.Remove(first));
        // With no walk active, the entry of second moves into the slot of first at index 0 and the
        // last slot is popped, so second's count stays 2.
        EXPECT_EQ(first.RefCount(), 1);
        EXPECT_EQ(second.RefCount(), 2);
        EXPECT_EQ(map.FindOr(second, 0), 2) << "the moved entry keeps its key";
    }
    // The map's destructor clears the buckets, releasing the last shared key.
    EXPECT_EQ(second.RefCount(), 1);
}

}  // namespace
