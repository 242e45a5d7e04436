/*
 * Copies each text into its own buffer in an array from memory pool 5.
 */
#include "engine/render/queue/private_text.h"

#include "engine/core/memory/memory_pools.h"

cArray<cString> PrivateCopies(const cString* texts, int32_t count)
{
    cArray<cString> copies(cMemoryManager::GetPool(5));
    copies.Reserve(count);
    for (int32_t i = 0; i < count; ++i)
        copies.PushBack(PrivateCopy(texts[i]));
    return copies;
}
