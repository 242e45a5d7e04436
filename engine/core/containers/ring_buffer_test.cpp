#include "engine/core/containers/ring_buffer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> RingContents(const cRingBuffer<int>& ring)
{
    std::vector<int> values;
    for (int32_t i = 0; i < ring.Count(); ++i)
        values.push_back(ring[i]);
    return values;
}

}  // namespace

TEST(RingBuffer, FullWrappedRingDoublesAndKeepsItsOrder)
{
    cRingBuffer<int> ring;
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(ring.PushBack(i));
    EXPECT_EQ(ring.Capacity(), 4);
    EXPECT_EQ(ring.PopFront(), 1);
    EXPECT_EQ(ring.PopFront(), 2);
    ASSERT_TRUE(ring.PushBack(5));
    ASSERT_TRUE(ring.PushBack(6));
    EXPECT_EQ(ring.Capacity(), 4) << "wrapped, still full at four";
    ASSERT_TRUE(ring.PushBack(7));
    EXPECT_EQ(ring.Capacity(), 8) << "a full ring doubles";
    EXPECT_EQ(RingContents(ring), (std::vector<int>{3, 4, 5, 6, 7})) << "unwrapped in order";
}

// A backlog that the consumer drains more slowly than the producer fills it (the network's event
// queue on a starved machine): each growth copies the whole ring, so the copies of all growths
// together stay within twice the elements pushed, and the elements come out in order.
TEST(RingBuffer, ABacklogGrowsInFewCopiesAndComesOutInOrder)
{
    cRingBuffer<int> ring;
    int pushed = 0;
    int popped = 0;
    int64_t copied = 0;     // the elements a growth moved: the ring is full when it grows
    int growths = 0;
    for (int round = 0; round < 20000; ++round) {
        for (int i = 0; i < 3; ++i) {
            const int32_t before = ring.Capacity();
            ASSERT_TRUE(ring.PushBack(pushed++));
            if (ring.Capacity() != before) {
                copied += before;
                ++growths;
            }
        }
        ASSERT_EQ(ring.PopFront(), popped++) << "first in, first out across every growth";
    }
    while (!ring.IsEmpty())
        ASSERT_EQ(ring.PopFront(), popped++);
    EXPECT_EQ(popped, pushed);
    EXPECT_LE(copied, 2 * int64_t(pushed)) << "amortised: the growths' copies are linear in the backlog";
    EXPECT_LE(growths, 16) << "geometric: a backlog of 40,000 takes about log2(40,000 / 4) growths";
}

TEST(RingBuffer, InsertPlacesBeforeTheIndexAcrossTheWrap)
{
    struct Case {
        int index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {9, 3, 4, 5}},
        {1, {3, 9, 4, 5}},
        {3, {3, 4, 5, 9}},
    };
    for (const Case& c : cases) {
        cRingBuffer<int> ring;
        for (int i = 1; i <= 4; ++i)
            ring.PushBack(i);
        ring.PopFront();
        ring.PopFront();
        ring.PushBack(5);     // head at slot 2, tail wrapped to slot 1
        ASSERT_TRUE(ring.Insert(c.index, 9));
        EXPECT_EQ(RingContents(ring), c.expected) << "insert at " << c.index;
    }
    cRingBuffer<int> ring;
    EXPECT_FALSE(ring.Insert(1, 9)) << "past the end";
}

TEST(RingBuffer, ClearKeepsStorageAndStartsOver)
{
    cRingBuffer<int> ring;
    ring.PushBack(1);
    ring.PushBack(2);
    ring.Clear();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.Capacity(), 4);
    ring.PushBack(8);
    EXPECT_EQ(ring.Front(), 8);
}
