#pragma once
// The strip of a road: a triangle strip through the two edge points (J, then B) of every
// cross-section in point order, v advancing by each point's UV, textured with one of three
// fixed texture sets that the road's Material names.

#include "engine/core/containers/array.h"
#include "engine/core/math/vector.h"
#include "engine/core/text/string.h"
#include "engine/scene/geometry/vertex_format.h"

#include <cstddef>
#include <cstdint>

class c3DGraphRoad;

// One vertex as the road's vertex format lays it out.
struct cRoadVertex {
    float3 position;   // the edge point
    float2 uv;         // u 0 on the J edge, 1 on the B edge; v
    float4 normal;     // the edge's normal, the point's Alpha as w
    float3 tangent;    // unit vector from PointB to PointJ; (1, 0, 0) when they coincide
};
static_assert(sizeof(cRoadVertex) == 48 && offsetof(cRoadVertex, uv) == 12 && offsetof(cRoadVertex, normal) == 20 &&
              offsetof(cRoadVertex, tangent) == 36);

// The vertex format of cRoadVertex: float3 position, float2 texture coordinate, float4 normal,
// float3 tangent.
c3DVertexFormatDesc RoadVertexFormat();

inline constexpr const char* kRoadMaterialPath = "common/render/materials/road.mat";
inline constexpr const char* kRoadNormalMapSuffix = "_nrm.dds";
inline constexpr const char* kRoadColourMapSuffix = "_diff.dds";

// What a road builds: for N points 2N + 2 vertices (the two last zero) drawn as 2N - 2 triangles.
struct cRoadStrip {
    cArray<cRoadVertex> vertices;
    int32_t primitiveCount = 0;
};

// Fills the strip from the road's non-null points. False, with the strip empty, when the road's
// Nodes hold fewer than two nodes or it has fewer than two points: such a road builds nothing.
bool BuildRoadStrip(const c3DGraphRoad& road, cRoadStrip& strip);

// The texture base path of the material name: "Road1" and "Road2" (exactly) have their own,
// anything else the third.
const char* RoadTextureBase(const cString& material);
