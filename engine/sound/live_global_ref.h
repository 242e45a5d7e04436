#pragma once
// The object of a global reference while it still exists: the global object manager must hold the
// reference's id for that very object. A reference whose object was destroyed (its package
// unloaded) thus reads as empty instead of dangling.

#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/global_ref.h"

template <typename T>
T* LiveGlobal(const cGlobalRef& reference)
{
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    if (reference.object == nullptr || manager == nullptr || manager->FindObject(reference.id) != reference.object)
        return nullptr;
    return reference.object->IsA(T::Class()) ? static_cast<T*>(reference.object) : nullptr;
}

// The reference's object when it is a T, without the liveness check (for definitions, which the
// sound server owns for its whole life). A reference not linked yet (read, its owner not yet
// initialised) is found by its id.
template <typename T>
T* ReferencedGlobal(const cGlobalRef& reference)
{
    cGlobalObject* object = reference.object;
    if (object == nullptr && reference.id != 0 && cGlobalObjectManager::Instance() != nullptr)
        object = cGlobalObjectManager::Instance()->FindObject(reference.id);
    return object != nullptr && object->IsA(T::Class()) ? static_cast<T*>(object) : nullptr;
}

inline void SetGlobal(cGlobalRef& reference, cGlobalObject* object)
{
    reference.object = object;
    reference.id = object != nullptr ? object->GetGlobalID() : 0;
}
