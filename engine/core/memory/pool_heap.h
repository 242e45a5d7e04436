#pragma once
// The heap behind each memory pool: jemalloc arenas in release builds, a malloc-backed heap
// under the sanitizers so that AddressSanitizer sees every pool block. Used only by the
// memory manager, which puts the block header in front of the caller's bytes (pool_block.h).
// A heap is made once per process and kept across manager restarts; shutting the manager down
// frees nothing, since statics destroyed later may still read their memory.

#include <cstddef>

struct cMemoryPool;

// Creates the heap of one pool and stores its handle in `pool.heap`; false when it cannot.
bool PoolHeapCreate(cMemoryPool& pool);

// `heap` is the pool's handle from PoolHeapCreate; `alignment` is a power of two, at least 16;
// `bytes` (> 16) counts the header too. Null when exhausted. A block is released with the same
// pool index, bytes and alignment it was allocated with.
void* PoolHeapAlloc(int poolIndex, unsigned heap, std::size_t bytes, std::size_t alignment);
void  PoolHeapFree(int poolIndex, void* base, std::size_t bytes, std::size_t alignment);

// The bytes of free blocks the calling thread keeps for reuse: its size-class free lists, which
// start with room for up to 32 KB each and together grow by at most kPoolListGrowthBudget for
// the allocations that found them empty (0 in the malloc-backed heap, which keeps none).
inline constexpr std::size_t kPoolListGrowthBudget = std::size_t(8) << 20;
std::size_t PoolHeapListedBytes();

// A block whose release came after a shutdown: it stays allocated for good, on purpose. The
// malloc-backed heap tells LeakSanitizer so (the block and what it points to are not reported);
// the jemalloc heaps need nothing.
#if defined(BRISOLT_POOLS_JEMALLOC)
inline void PoolHeapKeep(const void*) {}
#else
void PoolHeapKeep(const void* block);
#endif
