#pragma once
// Fixed-size block allocator: blocks come from chunks of up to 64 blocks taken from a memory pool.
//
// Invariants: chunks are ordered by ascending base address; in a chunk's free mask bit i set
// means block i (at base + i * block size) is free, and bits at and above blocks per chunk are 0;
// every chunk before the first-free hint is full. Chunks return to the memory pool only in
// Destroy. No lock: the owner serialises access.

#include "engine/core/containers/array.h"

#include <cstdint>

struct cBlockChunk {
    uint64_t freeMask;
    uint8_t* base;
};

class cBlockPool {
public:
    // blocksPerChunk is 1..64; a null pool means pool 0.
    cBlockPool(int32_t blockSize, int32_t blocksPerChunk = 64, cMemoryPool* pool = nullptr);
    ~cBlockPool() { Destroy(); }
    cBlockPool(const cBlockPool&) = delete;
    cBlockPool& operator=(const cBlockPool&) = delete;

    // The highest free block of the first chunk with one, or of a new chunk; null when the
    // memory pool is exhausted.
    void* Alloc();
    // Returns a block of this pool; an address outside every chunk is ignored.
    void Free(void* block);
    // Frees every chunk and the chunk array.
    void Destroy();

    int32_t BlockSize() const { return m_blockSize; }
    int32_t BlocksInUse() const { return m_blocksInUse; }
    const cArray<cBlockChunk>& Chunks() const { return m_chunks; }

private:
    uint64_t FullMask() const;
    void* TakeHighestBlock(int32_t chunkIndex);
    int32_t AddChunk();
    int32_t ChunkIndexOf(const uint8_t* block) const;

    cArray<cBlockChunk> m_chunks;
    int32_t m_blocksPerChunk;
    int32_t m_blockSize;
    int32_t m_firstFree = 0;
    int32_t m_blocksInUse = 0;
};
