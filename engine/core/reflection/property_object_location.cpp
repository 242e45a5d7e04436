/*
 * Checks an object against a property kind's target class; kinds without one accept any object.
 */
#include "engine/core/reflection/property_object_location.h"

#include "engine/core/reflection/property.h"

bool cObjectTargetClass::Accepts(const cProperty& kind, const cObject* object)
{
    const cObjectTargetClass* typed = kind.ObjectTarget();
    return object_location::CanHold(typed != nullptr ? typed->TargetClass() : nullptr, object);
}
