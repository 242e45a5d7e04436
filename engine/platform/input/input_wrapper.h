#pragma once
// cInputWrapper: a hub and two tables of 255 bytes, all zero at construction. Data files may
// create it; nothing in this program fills it.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class cInputWrapper : public cObject {
    BRISOLT_CLASS(cInputWrapper, cObject);

public:
    cWPtr Hub;
    uint8_t Tables[2][255] = {};
};
