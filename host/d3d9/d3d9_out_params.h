#pragma once
// How calls hand results back through out-parameters: a counted object, or an array whose size
// the caller may first query.

#include "host/d3d9/d3d9_types.h"

#include <cstring>
#include <vector>

// Stores object (possibly null) in *out with a reference the caller releases; a null out fails.
template <typename T, typename U>
HRESULT HandOut(T* object, U** out) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (object != nullptr) {
        object->AddRef();
    }
    *out = object;
    return S_OK;
}

// Sets *count to the number of items; with a destination, first copies them into it, failing
// when *count says it holds fewer.
template <typename T>
HRESULT CopyOutArray(const std::vector<T>& items, T* destination, UINT* count) {
    if (count == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (destination != nullptr) {
        if (*count < items.size()) {
            return D3DERR_INVALIDCALL;
        }
        std::memcpy(destination, items.data(), items.size() * sizeof(T));
    }
    *count = UINT(items.size());
    return S_OK;
}
