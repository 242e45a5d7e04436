// Release builds: each pool is one jemalloc arena.
//
// jemalloc's automatic thread cache serves any arena from one set of bins, so a request for
// pool 5 could be handed a cached block of pool 0. Each thread therefore keeps caches of its
// own, one set per pool, and a released block always goes to the set of its own pool:
//  - small blocks sit in the thread's size-class free lists, popped and pushed without a call
//    into jemalloc (the path of nearly every allocation of the engine). A list starts with room
//    for a few hundred blocks and grows, within a budget per thread, by the allocations that
//    found it empty: a thread that builds and drops thousands of objects at a time (a level
//    load) recycles them through its lists on the next round. A thread that only releases
//    blocks others allocated keeps lists of the starting size;
//  - larger or over-aligned blocks, and the free lists' misses and overflow, go through one
//    explicit jemalloc cache per pool, which fills only from that pool's arena.
#if defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/pool_heap.h"

#include "engine/core/memory/memory_pools.h"

#include <jemalloc/jemalloc.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::size_t kBaseAlignment = 16;   // jemalloc's alignment of every block of 16 bytes or more
constexpr std::size_t kMaxListedBytes = 1024;
// A free list starts with room for at most this much, and at most 512 blocks: a working set of a
// few hundred small blocks of one size cycles through the list without reaching jemalloc.
constexpr std::size_t kListBytesCap = 32768;
constexpr uint32_t kMaxListedBlocks = 512;

// jemalloc's own size classes from 32 to 1024 bytes, so a listed block wastes nothing.
constexpr int kSizeClassCount = 19;
constexpr std::array<uint16_t, kSizeClassCount> kClassBytes = {
    32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640, 768, 896, 1024};

// The smallest class of at least 16 * i bytes, for i up to kMaxListedBytes / 16.
constexpr auto kClassOfSixteenths = [] {
    std::array<uint8_t, kMaxListedBytes / 16 + 1> classes{};
    int sizeClass = 0;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        while (kClassBytes[sizeClass] < i * 16)
            ++sizeClass;
        classes[i] = static_cast<uint8_t>(sizeClass);
    }
    return classes;
}();

inline int SizeClassOf(std::size_t bytes)
{
    return kClassOfSixteenths[(bytes + 15) / 16];
}

// How many blocks one free list starts with room for, by size class.
constexpr auto kListLimits = [] {
    std::array<uint32_t, kSizeClassCount> limits{};
    for (int sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
        limits[sizeClass] = std::min<uint32_t>(kMaxListedBlocks, kListBytesCap / kClassBytes[sizeClass]);
    return limits;
}();

// Free blocks of one pool and size class, linked through their first word. `room` is how many
// more blocks the list takes: 0 also before the thread's caches are armed and after the thread
// has ended, so that a release checks one word on its fast path. `limit` is the room of the
// empty list (0 until armed); `misses` counts the allocations that found the list empty since it
// last overflowed.
struct cFreeList {
    void* head;
    uint32_t room;
    uint32_t limit;
    uint32_t misses;
};

enum class eThreadCaches : uint8_t { Unused, Live, Gone };

// All zero when a thread starts. t_jemallocCache holds MALLOCX_TCACHE(id), or
// MALLOCX_TCACHE_NONE when no cache could be made or the thread is ending; 0 until first use.
thread_local cFreeList t_freeLists[kMemoryPoolCount][kSizeClassCount];
thread_local int t_jemallocCache[kMemoryPoolCount];
thread_local eThreadCaches t_caches = eThreadCaches::Unused;
// Bytes of list room the thread's lists have grown beyond their starting room.
thread_local std::size_t t_grownBytes = 0;

void ReleaseThreadCaches();

// Hands the thread's caches back when the thread ends; later requests bypass them.
struct cThreadCacheGuard {
    ~cThreadCacheGuard() { ReleaseThreadCaches(); }
};
thread_local cThreadCacheGuard t_cacheGuard;

// True when the thread may keep blocks in caches; the first call arms the guard.
bool CachesLive()
{
    if (t_caches == eThreadCaches::Unused) {
        static_cast<void>(&t_cacheGuard);
        t_caches = eThreadCaches::Live;
    }
    return t_caches == eThreadCaches::Live;
}

int MakeJemallocCache()
{
    unsigned id = 0;
    std::size_t size = sizeof(id);
    if (!CachesLive() || mallctl("tcache.create", &id, &size, nullptr, 0) != 0)
        return MALLOCX_TCACHE_NONE;
    return MALLOCX_TCACHE(id);
}

inline int JemallocCache(int poolIndex)
{
    int& flags = t_jemallocCache[poolIndex];
    if (flags == 0)
        flags = MakeJemallocCache();
    return flags;
}

inline int AlignFlags(std::size_t alignment)
{
    return alignment > kBaseAlignment ? MALLOCX_ALIGN(alignment) : 0;
}

// Fetches the next block's line while the caller fills this one: a list that has grown holds
// blocks freed long ago, and reading their link word is what a pop waits for.
inline void* Pop(cFreeList& list)
{
    void* block = list.head;
    list.head = *static_cast<void**>(block);
    __builtin_prefetch(list.head, 1);
    ++list.room;
    return block;
}

inline void Push(cFreeList& list, void* block)
{
    *static_cast<void**>(block) = list.head;
    list.head = block;
    --list.room;
}

void ReleaseListed(cFreeList& list, int count, int poolIndex, int sizeClass)
{
    for (; count > 0 && list.head; --count)
        sdallocx(Pop(list), kClassBytes[sizeClass], JemallocCache(poolIndex));
}

// Room a full list adds for the allocations that missed it: all of them when the thread's budget
// affords it, else none (a working set that large gains nothing from a list holding part of it).
uint32_t GrowthFor(const cFreeList& list, int sizeClass)
{
    const std::size_t affordable = (kPoolListGrowthBudget - t_grownBytes) / kClassBytes[sizeClass];
    return list.misses <= affordable ? list.misses : 0;
}

// A release that finds its list without room: arms the list, or grows it by the allocations that
// missed it since it last overflowed, or, when none did or the budget is spent, gives half its
// blocks to jemalloc.
void ReleaseToFullList(int poolIndex, int sizeClass, void* base)
{
    cFreeList& list = t_freeLists[poolIndex][sizeClass];
    if (!CachesLive()) {
        sdallocx(base, kClassBytes[sizeClass], JemallocCache(poolIndex));
        return;
    }
    if (list.limit == 0) {
        list.limit = list.room = kListLimits[sizeClass];
    } else {
        const uint32_t growth = GrowthFor(list, sizeClass);
        if (growth != 0) {
            list.limit += growth;
            list.room = growth;
            t_grownBytes += std::size_t(growth) * kClassBytes[sizeClass];
        } else {
            ReleaseListed(list, static_cast<int>(list.limit / 2), poolIndex, sizeClass);
        }
        list.misses = 0;
    }
    Push(list, base);
}

void ReleaseThreadCaches()
{
    t_caches = eThreadCaches::Gone;
    for (int pool = 0; pool < kMemoryPoolCount; ++pool) {
        for (int sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass) {
            cFreeList& list = t_freeLists[pool][sizeClass];
            ReleaseListed(list, static_cast<int>(list.limit), pool, sizeClass);
            list = cFreeList{};
        }
        int& flags = t_jemallocCache[pool];
        if (flags != 0 && flags != MALLOCX_TCACHE_NONE) {
            unsigned id = static_cast<unsigned>((flags >> 8) - 2);
            mallctl("tcache.destroy", nullptr, nullptr, &id, sizeof(id));
        }
        flags = MALLOCX_TCACHE_NONE;
    }
    t_grownBytes = 0;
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

void* PoolHeapAlloc(int poolIndex, unsigned heap, std::size_t bytes, std::size_t alignment)
{
    if (alignment == kBaseAlignment && bytes <= kMaxListedBytes) {
        const int sizeClass = SizeClassOf(bytes);
        cFreeList& list = t_freeLists[poolIndex][sizeClass];
        if (list.head)
            return Pop(list);
        ++list.misses;
        bytes = kClassBytes[sizeClass];
    }
    return mallocx(bytes, MALLOCX_ARENA(heap) | AlignFlags(alignment) | JemallocCache(poolIndex));
}

void PoolHeapFree(int poolIndex, void* base, std::size_t bytes, std::size_t alignment)
{
    if (alignment == kBaseAlignment && bytes <= kMaxListedBytes) {
        const int sizeClass = SizeClassOf(bytes);
        cFreeList& list = t_freeLists[poolIndex][sizeClass];
        if (list.room != 0)
            Push(list, base);
        else
            ReleaseToFullList(poolIndex, sizeClass, base);
        return;
    }
    sdallocx(base, bytes, AlignFlags(alignment) | JemallocCache(poolIndex));
}

std::size_t PoolHeapListedBytes()
{
    std::size_t bytes = 0;
    for (const auto& lists : t_freeLists) {
        for (int sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
            bytes += std::size_t(lists[sizeClass].limit - lists[sizeClass].room) * kClassBytes[sizeClass];
    }
    return bytes;
}

#endif
