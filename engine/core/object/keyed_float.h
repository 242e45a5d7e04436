#pragma once
// cKeyedFloat: a named data object of keys, a colour and an "infinite" switch. It has no
// behaviour of its own; the code that reads keyed values interprets it.

#include "engine/core/math/color.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"

class cKeyedFloat : public cNamedObject {
    BRISOLT_CLASS(cKeyedFloat, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cSPtrArray<cObject> Keys;
    cColor Color = kColorWhite;
    bool Infinite = false;
};
