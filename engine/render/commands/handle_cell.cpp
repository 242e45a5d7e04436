/*
 * Allocates, fills and frees render handle cells. StoreTwin keeps the twin's reference count
 * balanced, and ReleaseTwinAndFreeCell goes through it before returning the cell to pool 5.
 */
#include "engine/render/commands/handle_cell.h"

#include "engine/core/memory/memory_pools.h"

cRIHandleCell* AllocateHandleCell()
{
    SetCurrentPoolIndex(5);
    auto* cell = static_cast<cRIHandleCell*>(AllocFromPool(5, sizeof(cRIHandleCell)));
    if (cell != nullptr)
        cell->twin = nullptr;
    return cell;
}

void StoreTwin(cRIHandleCell* cell, cObject* twin)
{
    if (cell == nullptr)
        return;
    // AddRef comes before Release, so storing the twin already held never drops its last
    // reference.
    if (twin != nullptr)
        twin->AddRef();
    if (cell->twin != nullptr)
        cell->twin->Release();
    // Published for PublishedTwinOf: the twin is whole before the game side can see it.
    std::atomic_ref<cObject*>(cell->twin).store(twin, std::memory_order_release);
}

void ReleaseTwinAndFreeCell(cRIHandleCell* cell)
{
    if (cell == nullptr)
        return;
    StoreTwin(cell, nullptr);
    FreeToPool(cell);
}
