#pragma once
// Every pool block: a heap block of its pool with a 16-byte header right in front of the
// caller's bytes, so that a release reads the block's pool from the block itself.
//
//   heap block: [ alignment - 16 bytes unused ][ header (16) ][ caller's bytes (size) ]
//               ^ start of the heap block                     ^ 16-byte aligned, or the alignment asked for
//
// The heap block is `alignment + size` bytes, aligned to `alignment` (16, or more when asked).

#include <cstddef>
#include <cstdint>

struct cPoolBlockHeader {
    uint64_t size;            // the caller's bytes
    uint32_t generation;      // the manager run that handed the block out; never 0
    uint8_t  pool;            // 0..19
    uint8_t  alignmentLog2;   // log2 of the block's alignment, at least 4
    uint16_t unused;
};
static_assert(sizeof(cPoolBlockHeader) == 16);

// Allocates `size` bytes from a pool with at least 16-byte alignment, starting the manager when
// it is not running; the current pool word is left alone. Size 0 or exhaustion gives null.
void* AllocPoolBlock(int poolIndex, std::size_t size, std::size_t alignment);
