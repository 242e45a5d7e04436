/*
 * Queues and runs the render commands for batched geometry twins. A create stores a new batched
 * geometry with its owner value in the cell. The three set commands find the twin through
 * BatchedTwin, which checks the node's class, so they act only on a cell that holds a batched
 * geometry. Region lists are copied into a pool-backed array on the caller's side and moved into
 * the command record.
 */
#include "engine/render/commands/batched_geometry_commands.h"

#include "engine/core/containers/array.h"
#include "engine/core/memory/memory_pools.h"

#include <utility>

namespace {

struct alignas(16) cCreateRecord {
    cRIHandleCell* cell;
    uintptr_t owner;
};

// The record owns its region array, so the regions last as long as the queued command.
struct alignas(16) cRegionsRecord {
    cRIHandleCell* cell;
    cArray<c3DBatchedGeometryRegion> regions;
};

// The fields follow the order of the EnqueueSetBatchedGeometryParams arguments: scale, dualRoot,
// then cell.
struct alignas(16) cParamsRecord {
    float scale;
    bool dualRoot;
    cRIHandleCell* cell;
};

struct alignas(16) cScaleRecord {
    cRIHandleCell* cell;
    float scale;
};

cRIBatchedGeometry* BatchedTwin(const cRIHandleCell* cell)
{
    cRINode* node = TwinOf<cRINode>(cell);
    // IsA is checked before the static_cast, so a plain node in the cell yields null instead of a
    // wrong downcast.
    return node != nullptr && node->IsA(cRIBatchedGeometry::Class()) ? static_cast<cRIBatchedGeometry*>(node)
                                                                       : nullptr;
}

void ExecCreateBatchedGeometry(cCreateRecord& record)
{
    SetCurrentPoolIndex(5);
    auto* geometry = new (5) cRIBatchedGeometry();
    // The null check guards only SetOwner; StoreTwin still runs with whatever the allocation
    // returned.
    if (geometry != nullptr)
        geometry->SetOwner(record.owner);
    StoreTwin(record.cell, geometry);
}

void ExecSetBatchedGeometryRegions(cRegionsRecord& record)
{
    if (cRIBatchedGeometry* geometry = BatchedTwin(record.cell))
        geometry->SetRegions(record.regions.Count(), record.regions.Data());
}

void ExecSetBatchedGeometryParams(cParamsRecord& record)
{
    if (cRIBatchedGeometry* geometry = BatchedTwin(record.cell)) {
        geometry->SetGlobalScale(record.scale);
        geometry->SetDualRoot(record.dualRoot);
    }
}

void ExecSetBatchedGeometryScale(cScaleRecord& record)
{
    if (cRIBatchedGeometry* geometry = BatchedTwin(record.cell))
        geometry->SetGlobalScale(record.scale);
}

constexpr auto kCreate =
    MakeRICommand<cCreateRecord, ExecCreateBatchedGeometry>("cRC3DToRI::ExecCreateBatchedGeometry");
constexpr auto kSetRegions =
    MakeRICommand<cRegionsRecord, ExecSetBatchedGeometryRegions>("cRC3DToRI::ExecSetBatchedGeometryRegions");
constexpr auto kSetParams =
    MakeRICommand<cParamsRecord, ExecSetBatchedGeometryParams>("cRC3DToRI::ExecSetBatchedGeometryParams");
constexpr auto kSetScale =
    MakeRICommand<cScaleRecord, ExecSetBatchedGeometryScale>("cRC3DToRI::ExecSetBatchedGeometryScale");

}  // namespace

bool EnqueueCreateBatchedGeometry(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner)
{
    return queue.Enqueue(kCreate, cell, owner);
}

bool EnqueueSetBatchedGeometryRegions(cRC3DToRI& queue, cRIHandleCell* cell, int32_t count,
                                      const c3DBatchedGeometryRegion* regions)
{
    // The array draws from pool 5. With a zero or negative count, or null regions, it stays empty,
    // and an empty region list is still queued.
    cArray<c3DBatchedGeometryRegion> copied(cMemoryManager::GetPool(5));
    if (count > 0 && regions != nullptr) {
        // If the reservation fails, nothing is queued and false is returned, so the twin keeps its
        // earlier regions.
        if (!copied.Reserve(count))
            return false;
        for (int32_t i = 0; i < count; ++i)
            copied.PushBack(regions[i]);
    }
    // The array is moved into the record, so the queued command owns the copy and the caller's
    // regions may change right away.
    return queue.Enqueue(kSetRegions, cell, std::move(copied));
}

bool EnqueueSetBatchedGeometryParams(cRC3DToRI& queue, float scale, bool dualRoot, cRIHandleCell* cell)
{
    return queue.Enqueue(kSetParams, scale, dualRoot, cell);
}

bool EnqueueSetBatchedGeometryScale(cRC3DToRI& queue, cRIHandleCell* cell, float scale)
{
    return queue.Enqueue(kSetScale, cell, scale);
}
