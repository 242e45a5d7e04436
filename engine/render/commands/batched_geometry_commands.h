#pragma once
// Render commands of batched detail geometry: the render twin made into the handle cell (in
// place of a plain render node), its global scale and dual-root switch, and its region records.
// Commands on a cell whose twin is not a batched geometry change nothing.

#include "engine/render/batched/ri_batched_geometry.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// `owner` is the game object, the twin's back pointer.
bool EnqueueCreateBatchedGeometry(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner);
// The records are copied into the command; a negative count sends none.
bool EnqueueSetBatchedGeometryRegions(cRC3DToRI& queue, cRIHandleCell* cell, int32_t count,
                                      const c3DBatchedGeometryRegion* regions);
// The twin's scale, then its dual-root switch.
bool EnqueueSetBatchedGeometryParams(cRC3DToRI& queue, float scale, bool dualRoot, cRIHandleCell* cell);
bool EnqueueSetBatchedGeometryScale(cRC3DToRI& queue, cRIHandleCell* cell, float scale);
