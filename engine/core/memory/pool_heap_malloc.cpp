// Sanitizer builds: every pool block is its own malloc block, preceded by a header that names
// its pool and links it into the pool's block list, so that destroying a heap frees what is
// left in it and AddressSanitizer reports any later use.
#if !defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/pool_heap.h"

#include "engine/core/memory/memory_pools.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Sits directly before the caller's bytes; `offset` leads from the start of the malloc block
// to the caller's bytes (32, or the alignment when that is larger).
struct cBlockHeader {
    cBlockHeader* previous;
    cBlockHeader* next;
    std::size_t size;
    int32_t pool;
    uint32_t offset;
};
static_assert(sizeof(cBlockHeader) == 32);

// Live blocks of one pool, newest first; guarded by `lock`.
struct cBlockList {
    std::mutex lock;
    cBlockHeader* head = nullptr;
};

cBlockList g_blocks[kMemoryPoolCount];

cBlockHeader* HeaderOf(const void* block)
{
    return reinterpret_cast<cBlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(cBlockHeader));
}

void* BaseOf(cBlockHeader* header)
{
    return reinterpret_cast<char*>(header + 1) - header->offset;
}

void Link(cBlockHeader* header)
{
    cBlockList& list = g_blocks[header->pool];
    std::lock_guard guard(list.lock);
    header->previous = nullptr;
    header->next = list.head;
    if (list.head)
        list.head->previous = header;
    list.head = header;
}

void Unlink(cBlockHeader* header)
{
    cBlockList& list = g_blocks[header->pool];
    std::lock_guard guard(list.lock);
    if (header->previous)
        header->previous->next = header->next;
    else
        list.head = header->next;
    if (header->next)
        header->next->previous = header->previous;
}

}  // namespace

bool PoolHeapCreate(cMemoryPool& pool)
{
    pool.heap = static_cast<unsigned>(pool.index);
    return true;
}

void PoolHeapDestroy(cMemoryPool& pool)
{
    cBlockList& list = g_blocks[pool.heap];
    std::lock_guard guard(list.lock);
    for (cBlockHeader* header = list.head; header;) {
        cBlockHeader* next = header->next;
        std::free(BaseOf(header));
        header = next;
    }
    list.head = nullptr;
}

void* PoolHeapAlloc(const cMemoryPool& pool, std::size_t size, std::size_t alignment)
{
    const std::size_t offset = alignment > sizeof(cBlockHeader) ? alignment : sizeof(cBlockHeader);
    if (size > SIZE_MAX - offset)
        return nullptr;
    void* base = nullptr;
    if (posix_memalign(&base, alignment, offset + size) != 0)
        return nullptr;
    char* block = static_cast<char*>(base) + offset;
    cBlockHeader* header = HeaderOf(block);
    header->size = size;
    header->pool = static_cast<int32_t>(pool.heap);
    header->offset = static_cast<uint32_t>(offset);
    Link(header);
    return block;
}

void* PoolHeapRealloc(void* block, std::size_t size)
{
    const cBlockHeader* header = HeaderOf(block);
    const cMemoryPool pool{header->pool, static_cast<unsigned>(header->pool)};
    void* resized = PoolHeapAlloc(pool, size, 16);
    if (!resized)
        return nullptr;
    std::memcpy(resized, block, size < header->size ? size : header->size);
    PoolHeapFree(block);
    return resized;
}

void PoolHeapFree(void* block)
{
    cBlockHeader* header = HeaderOf(block);
    Unlink(header);
    std::free(BaseOf(header));
}

int PoolHeapIndexOf(const void* block)
{
    return HeaderOf(block)->pool;
}

#endif
