// The program's global operator new and delete: every form allocates from pool 0 and sets the
// calling thread's current pool word to 0. Unlike the pool entry points they keep the C++
// contract: a request of 0 bytes gives a unique block, and exhaustion calls the new-handler
// until it gives up and then throws std::bad_alloc (the nothrow forms return null instead).

#include "engine/core/memory/memory_pools.h"

#include "engine/core/memory/pool_block.h"

#include <new>

namespace {

constexpr std::size_t kDefaultAlignment = 16;

void* NewBlock(std::size_t size, std::size_t alignment)
{
    SetCurrentPoolIndex(0);
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* block = AllocPoolBlock(0, size, alignment))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* NewBlockOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return NewBlock(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size) { return NewBlock(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return NewBlock(size, kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment) { return NewBlock(size, static_cast<std::size_t>(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return NewBlock(size, static_cast<std::size_t>(alignment)); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewBlockOrNull(size, kDefaultAlignment); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return NewBlockOrNull(size, kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlockOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlockOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { FreeToPool(block); }
void operator delete[](void* block) noexcept { FreeToPool(block); }
void operator delete(void* block, std::size_t) noexcept { FreeToPool(block); }
void operator delete[](void* block, std::size_t) noexcept { FreeToPool(block); }
void operator delete(void* block, std::align_val_t) noexcept { FreeToPool(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeToPool(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeToPool(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeToPool(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { FreeToPool(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FreeToPool(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeToPool(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeToPool(block); }
