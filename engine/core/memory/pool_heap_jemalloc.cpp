// Release builds: each pool is one jemalloc arena.
#if defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/pool_heap.h"

#include "engine/core/memory/memory_pools.h"

#include <jemalloc/jemalloc.h>

#include <cstdio>

namespace {

unsigned ArenaOf(const void* block)
{
    unsigned arena = 0;
    std::size_t size = sizeof(arena);
    mallctl("arenas.lookup", &arena, &size, &block, sizeof(block));
    return arena;
}

int Flags(unsigned arena, std::size_t alignment)
{
    return MALLOCX_ARENA(arena) | MALLOCX_ALIGN(alignment) | MALLOCX_TCACHE_NONE;
}

}  // namespace

bool PoolHeapCreate(cMemoryPool& pool)
{
    unsigned arena = 0;
    std::size_t size = sizeof(arena);
    if (mallctl("arenas.create", &arena, &size, nullptr, 0) != 0)
        return false;
    pool.heap = arena;
    return true;
}

void PoolHeapDestroy(cMemoryPool& pool)
{
    char name[40];
    std::snprintf(name, sizeof(name), "arena.%u.destroy", pool.heap);
    mallctl(name, nullptr, nullptr, nullptr, 0);
}

void* PoolHeapAlloc(const cMemoryPool& pool, std::size_t size, std::size_t alignment)
{
    return mallocx(size, Flags(pool.heap, alignment));
}

void* PoolHeapRealloc(void* block, std::size_t size)
{
    return rallocx(block, size, Flags(ArenaOf(block), 16));
}

void PoolHeapFree(void* block)
{
    dallocx(block, MALLOCX_TCACHE_NONE);
}

int PoolHeapIndexOf(const void* block)
{
    const unsigned arena = ArenaOf(block);
    for (int index = 0; index < kMemoryPoolCount; ++index) {
        if (cMemoryManager::GetPool(index)->heap == arena)
            return index;
    }
    return -1;
}

#endif
