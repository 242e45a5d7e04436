#pragma once
// Render commands of occlusion queries: create (into the handle cell), begin, end and poll,
// and destroy (the platform lets go of the query, the cell is freed).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

bool EnqueueCreateQuery(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueBeginQuery(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueReadQuery(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueDestroyQuery(cRC3DToRI& queue, cRIHandleCell* cell);
