#pragma once
// A slot that holds one reference to a counted object.

// Takes a reference to `object` before the old one is released, so storing the same object
// again keeps it alive.
template <typename T>
void ReplaceCounted(T*& slot, T* object)
{
    if (object != nullptr)
        object->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = object;
}

// Releases the slot's reference, if any, and empties it.
template <typename T>
void ReleaseCounted(T*& slot)
{
    ReplaceCounted(slot, static_cast<T*>(nullptr));
}
