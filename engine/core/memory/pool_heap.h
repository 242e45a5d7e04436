#pragma once
// The heap behind each memory pool: jemalloc arenas in release builds, a malloc-backed heap
// under the sanitizers so that AddressSanitizer sees every pool block. Used only by the
// memory manager; every function here assumes the caller has started the manager.

#include <cstddef>

struct cMemoryPool;

// Creates the heap of one pool and stores its handle in `pool.heap`; false when it cannot.
bool PoolHeapCreate(cMemoryPool& pool);
// Discards the pool's heap and every block still allocated from it.
void PoolHeapDestroy(cMemoryPool& pool);

// `alignment` is a power of two, at least 16. Size 0 is not passed. Null when exhausted.
void* PoolHeapAlloc(const cMemoryPool& pool, std::size_t size, std::size_t alignment);
// Resizes a live block within its own heap (size > 0); null when exhausted, the block kept.
void* PoolHeapRealloc(void* block, std::size_t size);
void  PoolHeapFree(void* block);
// Index of the pool whose heap owns a live block.
int   PoolHeapIndexOf(const void* block);
