/*
 * Checks the pure position functions of the render command queue against tables of cases, each
 * with a reason printed on failure. The cases sit at the edges: zero and oversized records, the
 * last used slot, a full ring across the wrap, and records that end exactly at the arena end or at
 * the consumer's position.
 */
#include "engine/render/queue/queue_positions.h"

#include <gtest/gtest.h>

using namespace ri_queue;

TEST(QueuePositions, RecordsReserveTheirSizeUpToSixteenAndAtLeastSixteen)
{
    struct Case {
        std::size_t recordBytes;
        uint32_t reserved;
        const char* why;
    };
    const Case cases[] = {
        {0, 16, "nothing still reserves 16"},
        {1, 16, "a command without payload (a one-byte record)"},
        {16, 16, "exactly 16"},
        {17, 32, "one past 16 takes the next multiple"},
        {14544, 14544, "the largest record of the catalogue"},
        {kMaxReservedBytes, kMaxReservedBytes, "the largest record accepted"},
        {kMaxReservedBytes + 1, 0, "refused: once rounded up it exceeds the limit"},
        {kArenaBytes, 0, "refused: as large as the arena"},
        {std::size_t(1) << 40, 0, "refused: no 32-bit wrap makes it small"},
    };
    // A refused record yields 0, which Claim treats as a failure without waiting.
    for (const Case& c : cases)
        EXPECT_EQ(ReservedBytes(c.recordBytes), c.reserved) << c.why;
    EXPECT_EQ(kMaxReservedBytes % kRecordAlignment, 0u);
    // With the queue drained the consumer lags at most 15 bytes, so a free stretch of at least
    // half the arena minus 16 bytes exists at the end or at the start: 2 × 6,291,440 + 16 =
    // 12,582,896 stays below 12,582,912.
    EXPECT_LT(2 * kMaxReservedBytes + kRecordAlignment, kArenaBytes)
        << "with the queue drained, the largest record fits before the end or from the start";
}

TEST(QueuePositions, SlotsWrapBeforeTheLastSlotWhichIsNeverUsed)
{
    struct Case {
        uint32_t slot;
        uint32_t next;
    };
    // kLastSlot - 1 wraps to 0, so slot 163,839 is never produced into.
    const Case cases[] = {{0, 1}, {1000, 1001}, {kLastSlot - 2, kLastSlot - 1}, {kLastSlot - 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(NextSlot(c.slot), c.next) << c.slot;
    EXPECT_EQ(kLastSlot, 163839u);
}

TEST(QueuePositions, RingIsFullWithOneSlotFreeAndCountsPendingAcrossTheWrap)
{
    struct Case {
        uint32_t producer;
        uint32_t consumer;
        bool full;
        uint32_t pending;
        const char* why;
    };
    // For {4, 5}, NextSlot(4) is 5, so the ring is full, and pending counts 4 + 163,839 − 5 =
    // 163,838, the same as the full case from slot 0.
    const Case cases[] = {
        {0, 0, false, 0, "empty"},
        {kMaxPendingCommands, 0, true, kMaxPendingCommands, "163,838 pending from slot 0: the next producer waits"},
        {kMaxPendingCommands - 1, 0, false, kMaxPendingCommands - 1, "one less still has room"},
        {4, 5, true, kMaxPendingCommands, "full across the wrap"},
        {3, 5, false, kMaxPendingCommands - 1, "across the wrap with room"},
        {10, 7, false, 3, "same lap"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRingFull(c.producer, c.consumer), c.full) << c.why;
        EXPECT_EQ(PendingCommands(c.producer, c.consumer), c.pending) << c.why;
    }
}

TEST(QueuePositions, CursorPacksSlotLowAndArenaHigh)
{
    // Both halves hold values above 16 bits, showing that slot and arena read back without
    // spilling into each other.
    const uint64_t cursor = PackCursor(163838, kArenaBytes);
    EXPECT_EQ(cursor, uint64_t(kArenaBytes) << 32 | 163838u);
    EXPECT_EQ(CursorSlot(cursor), 163838u);
    EXPECT_EQ(CursorArena(cursor), kArenaBytes);
}

TEST(QueuePositions, RecordPlacement)
{
    using enum cPlacementKind;
    struct Case {
        uint32_t next;
        uint32_t reserved;
        uint32_t consumer;
        cPlacementKind kind;
        uint32_t begin;
        const char* why;
    };
    const uint32_t end = kArenaBytes;
    // Rows with next = end − 48 and 64 bytes overrun the end by 16, so the record goes to 0 and
    // needs reserved < consumer: 64 waits, 65 places.
    const Case cases[] = {
        {0, 16, 0, Place, 0, "empty arena"},
        {4096, 64, 1000, Place, 4096, "consumer behind in the same lap: room up to the end"},
        {end - 64, 64, 1000, Place, end - 64, "ends exactly at the arena end"},
        {end - 48, 64, 1000, Place, 0, "past the end: from the start, before the consumer"},
        {end - 48, 64, end - 40, WaitForConsumerLap, 0, "the consumer is still beyond the cursor in its previous lap"},
        {end - 48, 64, end - 48, Place, 0, "the consumer has caught up: its lap"},
        {end - 48, 64, 64, WaitForConsumer, 0, "from the start it would end exactly at the consumer"},
        {end - 48, 64, 65, Place, 0, "ending one byte before the consumer fits"},
        {end, 16, 0, WaitForConsumer, 0, "nothing executed yet: the first record is still pending at 0"},
        {100, 32, 132, WaitForConsumer, 100, "a lap ahead, ending exactly at the consumer waits"},
        {100, 32, 133, Place, 100, "a lap ahead, ending before the consumer fits"},
        {100, 32, 100, Place, 100, "consumer at the cursor: the queue is drained"},
    };
    for (const Case& c : cases) {
        const cPlacement placement = PlaceRecord(c.next, c.reserved, c.consumer);
        EXPECT_EQ(placement.kind, c.kind) << c.why;
        // Only a placed record's begin is compared, since a waiting claim rereads the cursor and
        // drops it.
        if (c.kind == Place) {
            EXPECT_EQ(placement.begin, c.begin) << c.why;
        }
    }
}
