#pragma once
// cGlobalCamProps: camera tuning shared by every camera; so far the key curve for
// field-of-view control, which starts with the keys (0, -50) and (3, 50).

#include "engine/core/math/spline_array.h"
#include "engine/core/object/object.h"

class cGlobalCamProps : public cObject {
    BRISOLT_CLASS(cGlobalCamProps, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    cGlobalCamProps();

    cSplineArrayFloat FowControlSpline;
};
