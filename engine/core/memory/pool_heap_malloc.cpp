// Sanitizer builds: every pool block is its own malloc block, so that AddressSanitizer sees
// each one. A link in front of the block keeps it in its pool's list until it is released:
// blocks whose release comes after a shutdown are never freed, and the lists keep them
// reachable so that LeakSanitizer does not report them at exit.
#if !defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/pool_heap.h"

#include "engine/core/memory/memory_pools.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

//   malloc block: [ max(alignment, 16) bytes, the link in the last 16 ][ the pool block's bytes ]
struct cBlockLink {
    cBlockLink* previous;
    cBlockLink* next;
};
static_assert(sizeof(cBlockLink) == 16);

// Live blocks of one pool, newest first; guarded by `lock`.
struct cBlockList {
    std::mutex lock;
    cBlockLink* head = nullptr;
};

cBlockList g_blocks[kMemoryPoolCount];

std::size_t PrefixBytes(std::size_t alignment)
{
    return std::max(alignment, sizeof(cBlockLink));
}

cBlockLink* LinkOf(void* base)
{
    return static_cast<cBlockLink*>(base) - 1;
}

void Link(cBlockList& list, cBlockLink* link)
{
    std::lock_guard guard(list.lock);
    link->previous = nullptr;
    link->next = list.head;
    if (list.head)
        list.head->previous = link;
    list.head = link;
}

void Unlink(cBlockList& list, cBlockLink* link)
{
    std::lock_guard guard(list.lock);
    if (link->previous)
        link->previous->next = link->next;
    else
        list.head = link->next;
    if (link->next)
        link->next->previous = link->previous;
}

}  // namespace

bool PoolHeapCreate(cMemoryPool& pool)
{
    pool.heap = static_cast<unsigned>(pool.index);
    return true;
}

void* PoolHeapAlloc(int poolIndex, unsigned, std::size_t bytes, std::size_t alignment)
{
    const std::size_t prefix = PrefixBytes(alignment);
    if (bytes > SIZE_MAX - prefix)
        return nullptr;
    void* start = nullptr;
    if (posix_memalign(&start, alignment, prefix + bytes) != 0)
        return nullptr;
    void* base = static_cast<char*>(start) + prefix;
    Link(g_blocks[poolIndex], LinkOf(base));
    return base;
}

void PoolHeapFree(int poolIndex, void* base, std::size_t, std::size_t alignment)
{
    Unlink(g_blocks[poolIndex], LinkOf(base));
    std::free(static_cast<char*>(base) - PrefixBytes(alignment));
}

#endif
