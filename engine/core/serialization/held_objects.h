#pragma once
// The objects an object holds through its stored object-valued properties: what a walk over an
// object graph as object files see it follows.

#include "engine/core/object/object.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object.h"

// visit(property, object) for every object the stored properties of `owner` hold, those of
// its embedded members included.
template <typename Visit>
void ForEachHeld(const cObject* owner, const Visit& visit)
{
    for (const cProperty* property : owner->GetClass()->Properties().Stored()) {
        if (!property->HoldsObject()) {
            continue;
        }
        if (property->IsA(cPropertyMObj::Class())) {
            if (const cObject* member = property->GetObject(owner, -1)) {
                ForEachHeld(member, visit);
            }
            continue;
        }
        const int32_t count = property->IsArray() ? property->GetCount(owner) : 1;
        for (int32_t i = 0; i < count; ++i) {
            if (cObject* held = property->GetObject(owner, property->IsArray() ? i : -1)) {
                visit(*property, held);
            }
        }
    }
}
