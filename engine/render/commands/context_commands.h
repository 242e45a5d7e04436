#pragma once
// Render commands of output contexts: create (the platform makes the Direct3D 9 context into
// the handle cell), initialise (swap chain, back-buffer and depth images), make current, and
// destroy (the last command that names the cell).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/context/three_d_context.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

bool EnqueueCreateContext(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner, const c3DContextDesc& desc);
bool EnqueueInitContext(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueSetContext(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueDestroyContext(cRC3DToRI& queue, cRIHandleCell* cell);
