#pragma once
// How creators make the objects they hand out: allocated in a memory pool, one reference taken
// for the caller, then set up (and, for MakeInitialised, initialised). Null when the pool is
// exhausted.

#include "engine/core/memory/memory_pools.h"

#include <utility>

template <typename T, typename... Args>
T* MakeSetUp(int pool, Args&&... args)
{
    SetCurrentPoolIndex(pool);
    T* object = new (pool) T(std::forward<Args>(args)...);
    if (object == nullptr)
        return nullptr;
    object->AddRef();
    object->SetupProperties(0);
    return object;
}

template <typename T, typename... Args>
T* MakeInitialised(int pool, Args&&... args)
{
    T* object = MakeSetUp<T>(pool, std::forward<Args>(args)...);
    if (object != nullptr)
        object->Init();
    return object;
}
