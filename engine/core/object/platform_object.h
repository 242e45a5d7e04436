#pragma once
// A named object holding the gamma values of one platform. The localization server makes one
// per platform name.

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"

class cPlatformObject : public cNamedObject {
    BRISOLT_CLASS(cPlatformObject, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The seven default gamma values, from 0.8 to 1.2.
    cPlatformObject();

    cArray<float> GammaValues;      // storage from pool 5
};
