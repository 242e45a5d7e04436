#pragma once
// Component: one component of one entity, tying a data record (borrowed, in a ComponentDataStore)
// to its owner entity. Held only through shared pointers; made by ComponentDatabase::
// CreateComponent into its type's free list.

#include "engine/platform/string_hash.h"

#include <cstdint>

// The owner entity id of a component that belongs to no entity.
inline constexpr uint32_t kInvalidEntityName = StringHash("INVALID_ENTITY_NAME");

struct Component {
    uint8_t* dataRecord = nullptr;
    uint32_t id = 0;
    uint32_t typeId = 0;
    uint32_t ownerEntityId = kInvalidEntityName;
};
