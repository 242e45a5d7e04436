#pragma once
// Render commands of output contexts: create (the platform makes the Direct3D 9 context into
// the handle cell), name, initialise (swap chain, back-buffer and depth images), give it the
// render targets of its back and depth buffers, make current, and destroy (the last command that
// names the cell).

#include "engine/platform/context/three_d_context.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

bool EnqueueCreateContext(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner, const c3DContextDesc& desc);
bool EnqueueSetContextName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
// Synchronous: returns once the swap chain and its images are made.
bool EnqueueInitContext(cRC3DToRI& queue, cRIHandleCell* cell);
// Two commands: the context becomes current with its full-size viewport and scissor
// rectangle, then its back-buffer and depth targets are bound.
bool EnqueueSetContext(cRC3DToRI& queue, cRIHandleCell* cell);
// A target with the context-buffer switch draws into the context's back (depth) buffer.
bool EnqueueSetContextBackBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* target);
bool EnqueueSetContextDepthBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* target);
bool EnqueueDestroyContext(cRC3DToRI& queue, cRIHandleCell* cell);
