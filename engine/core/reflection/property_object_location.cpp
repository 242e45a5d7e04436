#include "engine/core/reflection/property_object_location.h"

#include "engine/core/reflection/property_inherited.h"

bool cObjectTargetClass::Accepts(const cObject& kind, const cObject* object)
{
    const cObject* record = &kind;
    while (const auto* inherited = dynamic_cast<const cPropertyInherited*>(record)) {
        if (inherited->Ancestor() == nullptr) {
            break;
        }
        record = inherited->Ancestor();
    }
    const auto* typed = dynamic_cast<const cObjectTargetClass*>(record);
    return object_location::CanHold(typed != nullptr ? typed->TargetClass() : nullptr, object);
}
