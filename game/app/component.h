#pragma once
// Component: one component of one entity, tying a data record (borrowed, in a ComponentDataStore)
// to its owner entity. Held only through shared pointers; made by ComponentDatabase::
// CreateComponent into its type's free list.

#include "game/ui/base/string_ids.h"

#include <cstdint>

struct Component {
    uint8_t* dataRecord = nullptr;
    uint32_t id = 0;
    uint32_t typeId = 0;
    uint32_t ownerEntityId = kInvalidEntityNameId;   // belongs to no entity
};
