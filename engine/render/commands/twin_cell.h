#pragma once
// Game side: the first set-up of an object with a render twin.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

// Allocates the object's cell once and returns the queue through which to create its twin;
// null when the cell was already there, the pool is exhausted or no queue runs.
inline cRC3DToRI* AllocateTwinCell(cRIHandleCell*& cell)
{
    if (cell != nullptr)
        return nullptr;
    cell = AllocateHandleCell();
    return cell != nullptr ? cRC3DToRI::Current() : nullptr;
}
