#pragma once
// The render twin's handle cell of a game-side object that has one; null for no object.

#include "engine/render/commands/handle_cell.h"

template <typename T>
cRIHandleCell* RenderCellOf(const T* object)
{
    return object != nullptr ? object->RenderCell() : nullptr;
}
