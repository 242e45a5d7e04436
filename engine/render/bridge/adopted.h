#pragma once
// The platform's create calls hand over a reference for the caller; a counted holder takes its
// own, so the handed-over one is dropped once held.

#include "engine/render/draw/draw_2d.h"

template <typename T>
cRICounted<T> Adopted(T* object)
{
    cRICounted<T> held(object);
    if (object != nullptr)
        object->Release();
    return held;
}
