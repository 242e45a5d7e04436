#pragma once
// Render handle cells: the pointer-sized cell a game-side object owns and names in its commands.
// On the render side it holds one counted reference to the object's render twin; only executors
// on the visualization thread write it. The game side allocates it (pool 5, null) and reads it
// only through PublishedTwinOf, for the few values a twin publishes atomically; the destruction
// command's executor releases the twin and frees the cell.

#include "engine/core/object/object.h"

#include <atomic>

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
// Game side: the twin as an executor last stored it (acquire), null before its creation has run.
// Only for reading what the twin publishes through atomics, while the game side still owns it.
template <typename T>
const T* PublishedTwinOf(const cRIHandleCell* cell)
{
    if (cell == nullptr)
        return nullptr;
    cObject*& twin = const_cast<cRIHandleCell*>(cell)->twin;   // a load only
    return static_cast<const T*>(std::atomic_ref<cObject*>(twin).load(std::memory_order_acquire));
}
// Render side: releases the twin, nulls the cell and frees it.
void ReleaseTwinAndFreeCell(cRIHandleCell* cell);
