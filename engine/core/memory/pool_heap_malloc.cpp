// Sanitizer builds: every pool block is its own malloc block, so that AddressSanitizer sees
// each one and LeakSanitizer reports a block that nothing points to any more. Nothing here
// keeps a live block reachable.
#if !defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/pool_heap.h"

#include "engine/core/memory/memory_pools.h"

#include <cstdlib>

// LeakSanitizer runs inside AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define BRISOLT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISOLT_LEAK_CHECKED 1
#endif
#endif
#if defined(BRISOLT_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

bool PoolHeapCreate(cMemoryPool& pool)
{
    pool.heap = static_cast<unsigned>(pool.index);
    return true;
}

void* PoolHeapAlloc(int, unsigned, std::size_t bytes, std::size_t alignment)
{
    void* base = nullptr;
    return posix_memalign(&base, alignment, bytes) == 0 ? base : nullptr;
}

void PoolHeapFree(int, void* base, std::size_t, std::size_t)
{
    std::free(base);
}

std::size_t PoolHeapListedBytes()
{
    return 0;
}

void PoolHeapKeep(const void* block)
{
#if defined(BRISOLT_LEAK_CHECKED)
    __lsan_ignore_object(block);
#else
    (void)block;
#endif
}

#endif
