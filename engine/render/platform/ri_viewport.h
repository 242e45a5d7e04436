#pragma once
// cRIViewport: a viewport rectangle with its depth range, as the device takes it. Made by the
// viewport commands; the platform binds it and a context holds its full-size one.

#include "engine/core/object/object.h"

#include <cstdint>

class cRIViewport : public cObject {
    BRISOLT_CLASS(cRIViewport, cObject);

public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};
