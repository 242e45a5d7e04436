#pragma once
// One region of a batched detail geometry: a box with a contiguous run of instances in the
// shared instance buffer. Regions form a tree stored flat; region 0 is the root and its run
// covers every instance. Nine 32-bit words, copied as a plain record to the render side.

#include "engine/core/math/vector.h"

#include <cstdint>

struct c3DBatchedGeometryRegion {
    int32_t nextIndexOnSameHierLevel = 0;
    float3 minCorner = {};
    float3 maxCorner = {};
    int32_t offset = 0;   // first instance
    int32_t size = 0;     // instance count
};

static_assert(sizeof(c3DBatchedGeometryRegion) == 36);
