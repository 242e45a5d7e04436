// Release builds: each pool is one jemalloc arena.
//
// jemalloc's automatic thread cache serves any arena from one set of bins, so a request for
// pool 5 could be handed a cached block of pool 0. Each thread therefore keeps explicit caches:
// one per pool for allocation, filled only from that pool's arena, and one for releases, which
// hands nothing out and returns its blocks to their own arenas in batches.
#if defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/pool_heap.h"

#include "engine/core/memory/memory_pools.h"

#include <jemalloc/jemalloc.h>

#include <cstdio>
#include <mutex>

namespace {

constexpr int kReleaseCache = kMemoryPoolCount;
constexpr unsigned kMaxCaches = 4096;   // jemalloc's limit on explicit caches

// Every live explicit cache of every thread, so that shutdown can empty them all before the
// arenas are destroyed. Guarded by g_cacheLock.
std::mutex g_cacheLock;
bool g_liveCaches[kMaxCaches];

// The calling thread's cache flags (MALLOCX_TCACHE(id), or MALLOCX_TCACHE_NONE when no cache
// could be made or the thread is exiting); 0 until first use. Slot kReleaseCache is for releases.
thread_local int t_cacheFlags[kMemoryPoolCount + 1];
thread_local bool t_exiting = false;

unsigned CacheId(int flags)
{
    return static_cast<unsigned>((flags >> 8) - 2);
}

// Destroys the thread's caches when the thread ends; allocations after that bypass caches.
struct cThreadCacheGuard {
    ~cThreadCacheGuard()
    {
        t_exiting = true;
        std::lock_guard guard(g_cacheLock);
        for (int& flags : t_cacheFlags) {
            if (flags != 0 && flags != MALLOCX_TCACHE_NONE) {
                unsigned id = CacheId(flags);
                mallctl("tcache.destroy", nullptr, nullptr, &id, sizeof(id));
                g_liveCaches[id] = false;
            }
            flags = MALLOCX_TCACHE_NONE;
        }
    }
};
thread_local cThreadCacheGuard t_cacheGuard;

int MakeCache()
{
    if (t_exiting)
        return MALLOCX_TCACHE_NONE;
    static_cast<void>(&t_cacheGuard);
    unsigned id = 0;
    std::size_t size = sizeof(id);
    if (mallctl("tcache.create", &id, &size, nullptr, 0) != 0 || id >= kMaxCaches)
        return MALLOCX_TCACHE_NONE;
    std::lock_guard guard(g_cacheLock);
    g_liveCaches[id] = true;
    return MALLOCX_TCACHE(id);
}

inline int CacheFlags(int slot)
{
    int& flags = t_cacheFlags[slot];
    if (flags == 0)
        flags = MakeCache();
    return flags;
}

unsigned ArenaOf(const void* block)
{
    unsigned arena = 0;
    std::size_t size = sizeof(arena);
    mallctl("arenas.lookup", &arena, &size, &block, sizeof(block));
    return arena;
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
    {
        std::lock_guard guard(g_cacheLock);
        for (unsigned id = 0; id < kMaxCaches; ++id) {
            if (g_liveCaches[id])
                mallctl("tcache.flush", nullptr, nullptr, &id, sizeof(id));
        }
    }
    char name[40];
    std::snprintf(name, sizeof(name), "arena.%u.destroy", pool.heap);
    mallctl(name, nullptr, nullptr, nullptr, 0);
}

void* PoolHeapAlloc(const cMemoryPool& pool, std::size_t size, std::size_t alignment)
{
    return mallocx(size, MALLOCX_ARENA(pool.heap) | MALLOCX_ALIGN(alignment) | CacheFlags(pool.index));
}

// Moving a block goes straight to its arena: a cache would hand the new block out of any pool.
void* PoolHeapRealloc(void* block, std::size_t size)
{
    return rallocx(block, size, MALLOCX_ARENA(ArenaOf(block)) | MALLOCX_ALIGN(16) | MALLOCX_TCACHE_NONE);
}

void PoolHeapFree(void* block)
{
    dallocx(block, CacheFlags(kReleaseCache));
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
