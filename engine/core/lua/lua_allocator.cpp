/*
 * Implements lua_Alloc over pool 3, keeping the cLuaMemory's used-byte count in step with each
 * free, shrink and growth.
 */
#include "engine/core/lua/lua_allocator.h"

#include "engine/core/memory/memory_pools.h"

#include <algorithm>
#include <cstring>

void* LuaAllocator(void* memory, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* counts = static_cast<cLuaMemory*>(memory);
    if (newSize == 0) {
        if (block != nullptr) {
            FreeToPool(block);
            counts->used -= oldSize;
        }
        return nullptr;
    }
    // A shrink keeps the block in place and only lowers the count, so it never fails.
    if (block != nullptr && newSize <= oldSize) {
        counts->used -= oldSize - newSize;
        return block;
    }
    // The headroom clamps at zero when used exceeds limit: with used and limit both 16 MiB,
    // growing 100 to 200 bytes finds headroom 0 and fails.
    if (newSize - oldSize > counts->limit - std::min(counts->used, counts->limit)) {
        return nullptr;
    }
    void* grown = AllocFromSlot(cMemoryManager::GetPool(kLuaMemoryPool), newSize);
    if (grown == nullptr) {
        return nullptr;
    }
    if (block != nullptr) {
        // The old bytes are copied before the block is freed, as a moved block must keep its
        // contents.
        std::memcpy(grown, block, oldSize);
        FreeToPool(block);
    }
    counts->used += newSize - oldSize;
    return grown;
}
