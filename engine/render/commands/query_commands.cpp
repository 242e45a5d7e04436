/*
 * Occlusion-query commands whose records carry only the handle cell; the executors act on its twin
 * on the render side. Create stores a new query in the cell, begin and read forward to the query,
 * and destroy hands the query back to the platform and frees the cell.
 */
#include "engine/render/commands/query_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/occlusion_query.h"
#include "engine/render/platform/platform.h"

namespace {

struct alignas(16) cQueryRecord {
    cRIHandleCell* cell;
};

void ExecCreateQuery(cQueryRecord& record)
{
    // The current pool index is set to the same pool the query is placed in.
    SetCurrentPoolIndex(5);
    StoreTwin(record.cell, new (5) cRIOcclusionQuery());
}

void ExecBeginQuery(cQueryRecord& record)
{
    // Begin and read do nothing for a cell with no query twin.
    if (cRIOcclusionQuery* query = TwinOf<cRIOcclusionQuery>(record.cell))
        query->Begin();
}

void ExecReadQuery(cQueryRecord& record)
{
    if (cRIOcclusionQuery* query = TwinOf<cRIOcclusionQuery>(record.cell))
        query->EndAndPoll();
}

void ExecDestroyQuery(cQueryRecord& record)
{
    cRIOcclusionQuery* query = TwinOf<cRIOcclusionQuery>(record.cell);
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (query != nullptr && platform != nullptr) {
        // The twin is cleared before the platform releases the query, so the cell no longer names
        // it; the cell is freed even with no query or no platform.
        record.cell->twin = nullptr;
        platform->ReleaseQuery(query);
    }
    ReleaseTwinAndFreeCell(record.cell);
}

constexpr auto kCreateQuery = MakeRICommand<cQueryRecord, ExecCreateQuery>("cRC3DToRI::ExecCreateQuery");
constexpr auto kBeginQuery = MakeRICommand<cQueryRecord, ExecBeginQuery>("cRC3DToRI::ExecBeginQuery");
constexpr auto kReadQuery = MakeRICommand<cQueryRecord, ExecReadQuery>("cRC3DToRI::ExecReadQuery");
constexpr auto kDestroyQuery = MakeRICommand<cQueryRecord, ExecDestroyQuery>("cRC3DToRI::ExecDestroyQuery");

}  // namespace

bool EnqueueCreateQuery(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kCreateQuery, cell);
}

bool EnqueueBeginQuery(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kBeginQuery, cell);
}

bool EnqueueReadQuery(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kReadQuery, cell);
}

bool EnqueueDestroyQuery(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kDestroyQuery, cell);
}
