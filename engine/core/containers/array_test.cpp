/*
 * Checks cArray's growth, reserving, alignment, ordering on insert and remove, and copying. Each
 * case fills an array and compares counts, capacities and contents. The growth cases trace
 * GrownCapacity for pointer and non-pointer elements. The aliasing cases check that appending one
 * of the array's own elements stays valid when the append moves the storage.
 */
#include "engine/core/containers/array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GrowthCase {
    int pushes;
    int capacity;
    const char* why;
};

// Each push on a full pointer array asks GrownCapacity. From 0 and from 4 it adds 4, giving 4 and
// then 8. At 8, which is not below 8, it adds 4 to reach 12. From 12 it adds 6 to reach 18, and
// from 18 it adds 9 to reach 27.
TEST(EngineArray, PointerArraysGrowByFourBelowEightThenByHalf)
{
    const GrowthCase cases[] = {
        {1, 4, "first push allocates room for 4"},
        {4, 4, "exactly full, no growth yet"},
        {5, 8, "below 8 grows by 4"},
        {9, 12, "ninth push on capacity 8 grows to 12"},
        {13, 18, "full 12 grows by half to 18"},
        {19, 27, "full 18 grows by half to 27"},
    };
    for (const GrowthCase& c : cases) {
        cPtrArray<int> array;
        int value = 0;
        for (int i = 0; i < c.pushes; ++i) {
            ASSERT_TRUE(array.PushBack(&value));
        }
        EXPECT_EQ(array.Capacity(), c.capacity) << c.why;
        EXPECT_EQ(array.Count(), c.pushes) << c.why;
    }
}

// std::string is not a pointer, so the default growth is ByFour and capacities step through 4, 8,
// 12 and 16.
TEST(EngineArray, StringAndRecordArraysGrowByFour)
{
    const GrowthCase cases[] = {
        {1, 4, "first push allocates room for 4"},
        {5, 8, "full 4 grows by 4"},
        {9, 12, "full 8 grows by 4, not by half"},
        {13, 16, "full 12 grows by 4, not to 18"},
    };
    for (const GrowthCase& c : cases) {
        cArray<std::string> array;
        for (int i = 0; i < c.pushes; ++i) {
            ASSERT_TRUE(array.PushBack(std::to_string(i)));
        }
        EXPECT_EQ(array.Capacity(), c.capacity) << c.why;
        EXPECT_EQ(array.Back(), std::to_string(c.pushes - 1)) << c.why;
    }
}

TEST(EngineArray, StorageIsAlignedAndComesFromTheArraysPool)
{
    const int pools[] = {0, 10, 13};
    for (int pool : pools) {
        // The pool is passed explicitly, so PoolOfBlock must report the same pool index that was
        // asked for.
        cArray<char> array(cMemoryManager::GetPool(pool));
        ASSERT_TRUE(array.Reserve(3));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Data()) % 16, 0u) << "pool " << pool;
        EXPECT_EQ(PoolOfBlock(array.Data()), pool);
    }
}

TEST(EngineArray, ReserveGrowsToExactlyNAndNeverShrinks)
{
    struct Case {
        int initialCapacity;
        int reserve;
        int capacity;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 0, "nothing to reserve allocates nothing"},
        {0, 7, 7, "exactly n, no rounding"},
        {8, 3, 8, "never shrinks"},
        {8, 9, 9, "grows by the asked amount only"},
    };
    for (const Case& c : cases) {
        cArray<int> array;
        // Reserve(0) allocates nothing. Otherwise the capacity becomes exactly initialCapacity,
        // and the pushes fill it without growing.
        array.Reserve(c.initialCapacity);
        for (int i = 0; i < c.initialCapacity; ++i) {
            array.PushBack(i * 3);
        }
        ASSERT_TRUE(array.Reserve(c.reserve));
        EXPECT_EQ(array.Capacity(), c.capacity) << c.why;
        // The old elements must survive the move into the larger storage.
        for (int i = 0; i < c.initialCapacity; ++i) {
            EXPECT_EQ(array[i], i * 3) << c.why;
        }
    }
}

std::vector<std::string> Contents(const cArray<std::string>& array)
{
    return std::vector<std::string>(array.begin(), array.end());
}

TEST(EngineArray, InsertAndRemoveKeepTheOrderOfTheOthers)
{
    using Strings = std::vector<std::string>;
    struct Case {
        int insertAt;
        int removeAt;
        Strings expected;
        const char* why;
    };
    // A negative insertAt or removeAt skips that step; each case starts from a, b, c.
    const Case cases[] = {
        {0, -1, {"x", "a", "b", "c"}, "insert at the front moves all up"},
        {1, -1, {"a", "x", "b", "c"}, "insert in the middle"},
        {3, -1, {"a", "b", "c", "x"}, "index equal to count appends"},
        {-1, 0, {"b", "c"}, "remove the first moves the rest down"},
        {-1, 2, {"a", "b"}, "remove the last"},
    };
    for (const Case& c : cases) {
        cArray<std::string> array;
        for (const char* s : {"a", "b", "c"}) {
            array.PushBack(s);
        }
        if (c.insertAt >= 0) {
            ASSERT_TRUE(array.Insert(c.insertAt, "x")) << c.why;
        }
        if (c.removeAt >= 0) {
            array.RemoveAt(c.removeAt);
        }
        EXPECT_EQ(Contents(array), c.expected) << c.why;
    }
}

TEST(EngineArray, InsertOutsideZeroToCountIsRefused)
{
    cArray<int> array;
    array.PushBack(1);
    EXPECT_FALSE(array.Insert(-1, 5));
    // Index 2 is one past count 1, so it is refused. The index is checked before GrowIfFull, so
    // nothing is allocated.
    EXPECT_FALSE(array.Insert(2, 5));
    EXPECT_EQ(array.Count(), 1);
}

TEST(EngineArray, AppendingAnElementOfTheSameArraySurvivesGrowth)
{
    const struct {
        const char* why;
        void (*append)(cArray<std::string>&);
    } cases[] = {
        {"push back", [](cArray<std::string>& a) { a.PushBack(a[0]); }},
        {"emplace back", [](cArray<std::string>& a) { a.EmplaceBack(a[0]); }},
        {"insert", [](cArray<std::string>& a) { a.Insert(a.Count(), a[0]); }},
    };
    for (const auto& c : cases) {
        cArray<std::string> array;
        // Four pushes fill capacity 4 exactly, so the next append moves the storage while its
        // argument still refers to element 0.
        for (const char* s : {"first element, longer than a small string", "b", "c", "d"}) {
            array.PushBack(s);
        }
        ASSERT_EQ(array.Count(), array.Capacity());
        // PushBack and Insert take the value by copy before growing. EmplaceBack finds the array
        // full and builds a temporary first.
        c.append(array);
        EXPECT_EQ(array.Count(), 5) << c.why;
        EXPECT_EQ(array.Back(), "first element, longer than a small string") << c.why;
        EXPECT_EQ(array[0], "first element, longer than a small string") << c.why;
    }
}

TEST(EngineArray, SetCountReservesExactlyAndNullsNewSlots)
{
    struct Case {
        int from;
        int to;
        int capacity;
        const char* why;
    };
    // From 2 elements in capacity 4, growing to 6 reserves exactly 6, while growing to 3 stays
    // within 4. Shrinking from 3 to 1 keeps capacity 4, and -1 returns false and leaves count 3.
    const Case cases[] = {
        {2, 6, 6, "growing past the capacity reserves exactly n"},
        {2, 3, 4, "growing within the capacity keeps it"},
        {3, 1, 4, "shrinking keeps the storage"},
        {3, -1, 4, "a negative count is refused"},
    };
    for (const Case& c : cases) {
        cPtrArray<int> array;
        int value = 0;
        for (int i = 0; i < c.from; ++i) {
            array.PushBack(&value);
        }
        EXPECT_EQ(array.SetCount(c.to), c.to >= 0) << c.why;
        EXPECT_EQ(array.Count(), c.to >= 0 ? c.to : c.from) << c.why;
        EXPECT_EQ(array.Capacity(), c.capacity) << c.why;
        // The new slots are value-initialised, so the pointers start null. The loop is empty for
        // the shrinking and refused cases.
        for (int i = c.from; i < c.to; ++i) {
            EXPECT_EQ(array[i], nullptr) << c.why;
        }
    }
}

TEST(EngineArray, AssignCopiesInOrderAndReservesExactlyWhenTooSmall)
{
    cPtrArray<int> source;
    int values[5] = {};
    for (int& v : values) {
        source.PushBack(&v);
    }
    cPtrArray<int> small;
    small.PushBack(nullptr);
    // small has capacity 4, below the source's 5, so Assign clears it and reserves exactly 5.
    ASSERT_TRUE(small.Assign(source));
    EXPECT_EQ(small.Capacity(), 5) << "emptied and reserved for the source's count";

    cPtrArray<int> large;
    large.Reserve(20);
    // Capacity 20 already holds 5, so the elements are copied in place and the storage is kept.
    ASSERT_TRUE(large.Assign(source));
    EXPECT_EQ(large.Capacity(), 20) << "big enough storage is kept";

    for (const cPtrArray<int>* copy : {&small, &large}) {
        ASSERT_EQ(copy->Count(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ((*copy)[i], &values[i]);
        }
    }
}

TEST(EngineArray, ClearFreesTheStorage)
{
    cArray<std::string> array;
    array.PushBack("held");
    // Unlike shrinking with SetCount, Clear frees the storage.
    array.Clear();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Data(), nullptr);
}

}  // namespace
