#pragma once
// Objects of the network layer live in memory pool 12.

#include "engine/core/memory/memory_pools.h"

#include <cstddef>

inline constexpr int kNetMemoryPool = 12;

// Base of the network layer's plain (not reflected) objects: new and delete through pool 12.
// A null result (exhausted pool) skips construction.
struct cNetPoolObject {
    static void* operator new(std::size_t size) noexcept { return AllocFromPool(kNetMemoryPool, size); }
    static void operator delete(void* block) noexcept { FreeToPool(block); }
};

// The slot the network layer's arrays and buffers allocate from.
inline cMemoryPool* NetMemoryPool()
{
    return cMemoryManager::GetPool(kNetMemoryPool);
}
