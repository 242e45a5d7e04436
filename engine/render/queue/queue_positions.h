#pragma once
// Position arithmetic of the render command queue, as pure functions: the slot ring's wrap,
// record reservations in the payload arena and where the next record may go. The queue itself
// (rc3d_to_ri.h) only adds the atomics around them.
//
// Ring: slots 0 .. kLastSlot - 1 are used; kLastSlot is never written. One slot always stays
// free between producer and consumer, so at most kMaxPendingCommands commands are pending.
// Arena: records are placed one after the other from offset 0; a record that does not fit
// before kArenaBytes goes to offset 0 once the consumer has left the previous lap, and a
// record in the consumer's previous lap must end strictly before the consumer's position, so
// the arena is never completely full. The consumer's arena position is the payload end of the
// last command it executed.

#include <cstddef>
#include <cstdint>

namespace ri_queue {

inline constexpr uint32_t kSlotCount = 163840;
inline constexpr uint32_t kLastSlot = kSlotCount - 1;
inline constexpr uint32_t kMaxPendingCommands = kLastSlot - 1;   // 163,838
inline constexpr uint32_t kArenaBytes = 12582912;
inline constexpr uint32_t kRecordAlignment = 16;
// With the queue drained, the consumer's position is at most 15 bytes before the producer's.
// A record of at most this size then always fits, either before the arena end or from the
// arena start; a larger one could wait for a consumer that has nothing left to execute.
inline constexpr uint32_t kMaxReservedBytes = (kArenaBytes - kRecordAlignment) / 2 / kRecordAlignment * kRecordAlignment;

// The producer cursor: low 32 bits the next free slot, high 32 bits the next free arena byte.
constexpr uint64_t PackCursor(uint32_t slot, uint32_t arena)
{
    return uint64_t(arena) << 32 | slot;
}
constexpr uint32_t CursorSlot(uint64_t cursor)
{
    return uint32_t(cursor);
}
constexpr uint32_t CursorArena(uint64_t cursor)
{
    return uint32_t(cursor >> 32);
}

// The slot after `slot`: the first slot instead of the last one.
constexpr uint32_t NextSlot(uint32_t slot)
{
    return slot + 1 == kLastSlot ? 0 : slot + 1;
}

// Arena bytes a record of `recordBytes` reserves: its size up to a multiple of 16, at least 16.
// 0 when the record is larger than kMaxReservedBytes allows: such a record is refused.
constexpr uint32_t ReservedBytes(std::size_t recordBytes)
{
    std::size_t reserved = (recordBytes + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
    if (reserved < kRecordAlignment)
        reserved = kRecordAlignment;
    return reserved <= kMaxReservedBytes ? uint32_t(reserved) : 0;
}

enum class cPlacementKind {
    Place,                  // the record goes to `begin`
    WaitForConsumerLap,     // no room before the arena end; the consumer is still beyond the cursor in its previous lap
    WaitForConsumer,        // the record would reach the consumer's position
};

struct cPlacement {
    cPlacementKind kind;
    uint32_t begin;
};

// Where a record reserving `reserved` bytes goes, the producer's next free byte being `next`
// and the consumer's arena position `consumer`.
constexpr cPlacement PlaceRecord(uint32_t next, uint32_t reserved, uint32_t consumer)
{
    if (uint64_t(next) + reserved > kArenaBytes) {
        if (next < consumer)
            return {cPlacementKind::WaitForConsumerLap, 0};
        // The consumer is in the cursor's lap: everything from its position on is pending, so
        // the record at the arena start must end before it (also while it is still at 0).
        return reserved < consumer ? cPlacement{cPlacementKind::Place, 0}
                                   : cPlacement{cPlacementKind::WaitForConsumer, 0};
    }
    if (next < consumer && next + reserved >= consumer)
        return {cPlacementKind::WaitForConsumer, next};
    return {cPlacementKind::Place, next};
}

// True when the ring has no free slot: claiming `producer` would make the next cursor the
// consumer's slot.
constexpr bool IsRingFull(uint32_t producer, uint32_t consumer)
{
    return NextSlot(producer) == consumer;
}

// Commands claimed and not yet executed.
constexpr uint32_t PendingCommands(uint32_t producer, uint32_t consumer)
{
    return producer >= consumer ? producer - consumer : producer + kLastSlot - consumer;
}

}  // namespace ri_queue
