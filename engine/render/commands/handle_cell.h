#pragma once
// Render handle cells: the pointer-sized cell a game-side object owns and names in its commands.
// On the render side it holds one counted reference to the object's render twin; only executors
// on the visualization thread read or write it. The game side allocates it (pool 5, null) and
// never reads it; the destruction command's executor releases the twin and frees the cell.

#include "engine/core/object/object.h"

struct cRIHandleCell {
    cObject* twin;
};

// Game side: a null cell from memory pool 5; null when the pool is exhausted.
cRIHandleCell* AllocateHandleCell();

// Render side: the cell takes a reference to `twin`, releasing a previous occupant.
void StoreTwin(cRIHandleCell* cell, cObject* twin);
template <typename T>
T* TwinOf(const cRIHandleCell* cell)
{
    return cell != nullptr ? static_cast<T*>(cell->twin) : nullptr;
}
// Render side: releases the twin, nulls the cell and frees it.
void ReleaseTwinAndFreeCell(cRIHandleCell* cell);
