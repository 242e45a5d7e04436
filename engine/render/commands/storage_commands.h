#pragma once
// The render command that writes one storage value of a node: a copy of the value travels in
// the command and lands in the node twin's storage (the cRIStorageOwner behind the cell).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// `value` is of storage property `index`'s value type. Refused (false) for an index beyond the
// ten slots of a storage type. On the render side a node whose storage lacks the property
// skips the value.
bool EnqueueSetStorageValue(cRC3DToRI& queue, cRIHandleCell* node, int32_t index, const void* value);
