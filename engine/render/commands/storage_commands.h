#pragma once
// Render commands of node storage: give a node twin (the cRIStorageOwner behind its cell) a new
// storage laid out for a list of storage property indices, and write one value into it (a copy
// of the value travels in the command).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// A new storage at its defaults for the storage type of `indices`. Refused (false) for more than
// ten indices or an index beyond the ten slots of a storage type.
bool EnqueueSetNodeStorage(cRC3DToRI& queue, cRIHandleCell* node, const int32_t* indices, int32_t count);
// `value` is of storage property `index`'s value type. Refused (false) for an index beyond the
// ten slots of a storage type, and for a property the render side does not mirror (the user
// object and the mesh name: a weak pointer or text copied into the record would be shared with
// the game thread). On the render side a node whose storage lacks the property skips the value.
bool EnqueueSetStorageValue(cRC3DToRI& queue, cRIHandleCell* node, int32_t index, const void* value);
