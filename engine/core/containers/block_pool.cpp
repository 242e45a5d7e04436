/*
 * Hands out fixed-size blocks from chunks, each a base address plus a 64-bit mask of free blocks,
 * kept sorted by base. Alloc scans from the m_firstFree hint for a chunk with a set bit and takes
 * its highest one, or has AddChunk allocate and insert a new chunk. Free finds the owning chunk by
 * binary search, sets its bit back and lowers the hint. Destroy returns every chunk to the pool.
 */
#include "engine/core/containers/block_pool.h"

#include <bit>

cBlockPool::cBlockPool(int32_t blockSize, int32_t blocksPerChunk, cMemoryPool* pool)
    : m_chunks(pool), m_blocksPerChunk(blocksPerChunk), m_blockSize(blockSize)
{
}

uint64_t cBlockPool::FullMask() const
{
    // Shifting a 64-bit value by 64 is undefined, hence the separate case; 4 blocks per chunk give
    // (1 << 4) - 1 = 0xF.
    return m_blocksPerChunk >= 64 ? ~uint64_t(0) : (uint64_t(1) << m_blocksPerChunk) - 1;
}

void* cBlockPool::TakeHighestBlock(int32_t chunkIndex)
{
    cBlockChunk& chunk = m_chunks[chunkIndex];
    // The mask must be nonzero, which both callers ensure; mask 0xF has 60 leading zeros, so bit 3
    // is taken.
    int bit = 63 - std::countl_zero(chunk.freeMask);
    chunk.freeMask &= ~(uint64_t(1) << bit);
    // A chunk that has just filled moves the hint past it, so every chunk before the hint stays
    // full.
    m_firstFree = chunk.freeMask == 0 ? chunkIndex + 1 : chunkIndex;
    ++m_blocksInUse;
    return chunk.base + static_cast<size_t>(bit) * static_cast<size_t>(m_blockSize);
}

// Allocates a chunk and inserts it at its place in address order; -1 when out of memory.
int32_t cBlockPool::AddChunk()
{
    size_t bytes = static_cast<size_t>(m_blocksPerChunk) * static_cast<size_t>(m_blockSize);
    // The array grows before the chunk is allocated, so a failure here leaks no chunk.
    if (m_chunks.Count() == m_chunks.Capacity() && !m_chunks.Reserve(m_chunks.Count() + 4)) {
        return -1;
    }
    auto* base = static_cast<uint8_t*>(AllocFromSlot(m_chunks.Pool(), bytes));
    if (base == nullptr) {
        return -1;
    }
    // Finds the first index whose base is not below the new one: with bases A < C and the new base
    // B between them, low ends at 1.
    int32_t low = 0;
    int32_t high = m_chunks.Count();
    while (low < high) {
        int32_t mid = (low + high) / 2;
        if (m_chunks[mid].base < base) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // Chunks after low shift up one index; TakeHighestBlock resets the hint right after this in
    // Alloc.
    m_chunks.Insert(low, cBlockChunk{FullMask(), base});
    return low;
}

void* cBlockPool::Alloc()
{
    for (int32_t i = m_firstFree; i < m_chunks.Count(); ++i) {
        if (m_chunks[i].freeMask != 0) {
            return TakeHighestBlock(i);
        }
    }
    int32_t index = AddChunk();
    return index < 0 ? nullptr : TakeHighestBlock(index);
}

// The chunk with the largest base not above the block, or -1 when the block lies in none.
int32_t cBlockPool::ChunkIndexOf(const uint8_t* block) const
{
    // Finds the first base above the block, so index low - 1 holds the largest base not above it.
    int32_t low = 0;
    int32_t high = m_chunks.Count();
    while (low < high) {
        int32_t mid = (low + high) / 2;
        if (m_chunks[mid].base <= block) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    int32_t index = low - 1;
    if (index < 0) {
        return -1;
    }
    size_t offset = static_cast<size_t>(block - m_chunks[index].base);
    size_t bytes = static_cast<size_t>(m_blocksPerChunk) * static_cast<size_t>(m_blockSize);
    return offset < bytes ? index : -1;
}

void cBlockPool::Free(void* block)
{
    int32_t index = ChunkIndexOf(static_cast<const uint8_t*>(block));
    if (index < 0) {
        return;
    }
    cBlockChunk& chunk = m_chunks[index];
    // Offset 280 with block size 28 gives bit 10.
    size_t bit = static_cast<size_t>(static_cast<uint8_t*>(block) - chunk.base) / static_cast<size_t>(m_blockSize);
    chunk.freeMask |= uint64_t(1) << bit;
    --m_blocksInUse;
    // Restores the rule that every chunk before the hint is full.
    if (m_firstFree > index) {
        m_firstFree = index;
    }
}

void cBlockPool::Destroy()
{
    for (const cBlockChunk& chunk : m_chunks) {
        FreeToPool(chunk.base);
    }
    m_chunks.Clear();
    m_firstFree = 0;
    m_blocksInUse = 0;
}
