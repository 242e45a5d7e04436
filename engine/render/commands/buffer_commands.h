#pragma once
// Render commands of geometry buffers: create the render-side twin of a vertex or index buffer
// from its description, make or drop its device buffers, send contents (by reference to the
// caller's memory, or copied into the command), and destroy it together with the game side's
// CPU copy.
//
// Contents are copied in pieces of at most kMaxUploadBytes (whole elements each), one command a
// piece, so no command holds more than that; later pieces never discard what earlier ones wrote.
// A twin on the shared dynamic buffer takes a fresh range for every piece: send it at most
// kMaxUploadBytes at a time.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

inline constexpr uint32_t kMaxUploadBytes = 1u << 20;

// One lock of a buffer's twin: elements first to first + count, with the lock flags of
// cRIBuffer::LockFlagsOf.
struct cRIBufferRange {
    uint32_t flags = 2;
    int32_t first = 0;
    int32_t count = 0;
};

// The format cell is the game-side vertex format's; up to 16 unpack values are kept.
bool EnqueueCreateVertexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t usage, int32_t count,
                               cRIHandleCell* formatCell, const cRIUnpackValue* unpack, int32_t unpackCount);
bool EnqueueCreateIndexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t usage, int32_t count,
                              int32_t indexFormat);
// The twin's own device buffers, when missing.
bool EnqueueCreateDeviceBuffer(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueReleaseDeviceBuffer(cRC3DToRI& queue, cRIHandleCell* cell);

// The twin copies `bytes` from `data` when the command runs: the caller keeps that memory
// unchanged until then.
bool EnqueueUpdateVertexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, const void* data, uint32_t bytes,
                               const cRIBufferRange& range);
// `range.count` elements of `elementSize` bytes from `data` are copied into the commands now.
// False when a piece could not be queued (the pieces before it stay queued).
bool EnqueueUploadBuffer(cRC3DToRI& queue, cRIHandleCell* cell, const void* data, uint32_t elementSize,
                         const cRIBufferRange& range);

// Frees `cpuCopy` (a pool block or null) after every earlier command, releases the twin's device
// buffers, the twin and the cell.
bool EnqueueDestroyBuffer(cRC3DToRI& queue, void* cpuCopy, cRIHandleCell* cell);
