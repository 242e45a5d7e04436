#pragma once
// Removal from an owned array in the manner of the world's Lua registrations: the last element
// takes the removed one's place.

#include "engine/core/object/ptr_arrays.h"

#include <cstdint>

// Destroys the element at `index`; the last element moves into its slot.
inline void DestroySwappingLast(cMPtrArrayBase& array, int32_t index)
{
    const int32_t last = array.Count() - 1;
    cObject* removed = array.At(index);
    array.StoreAt(index, array.At(last));
    array.StoreAt(last, removed);
    array.RemoveAt(last);
}

// DestroySwappingLast for the object's slot; nothing when the array does not hold it.
inline void DestroySwappingLast(cMPtrArrayBase& array, const cObject* object)
{
    const int32_t index = array.IndexOf(object);
    if (index >= 0) {
        DestroySwappingLast(array, index);
    }
}
