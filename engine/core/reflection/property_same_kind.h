#pragma once
// The source record of a CopyFrom as the kind type `Record`, when it really is a record of the
// same kind as `record`; null otherwise. The class alone does not tell: an inherited record
// (property_inherited.h) reports its ancestor's class but holds no location of its own.

#include "engine/core/reflection/property.h"

template <typename Record>
const Record* SameKindRecord(const cProperty& record, const cProperty& source)
{
    const auto* typed = dynamic_cast<const Record*>(&source);
    return typed != nullptr && typed->GetClass() == record.GetClass() ? typed : nullptr;
}
