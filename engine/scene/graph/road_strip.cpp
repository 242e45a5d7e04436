/*
 * Turns a road's points into the vertices of a triangle strip. Each non-null point adds its J edge
 * vertex, then its B edge vertex, with v as the running sum of point UVs and a tangent along the
 * cross-section. RoadVertexFormat describes the cRoadVertex layout for the vertex buffer, and
 * RoadTextureBase maps the material name to a texture base path.
 */
#include "engine/scene/graph/road_strip.h"

#include "engine/scene/graph/graph_road.h"

namespace {

// Unit vector from B to J; a zero-length edge would divide by zero, so it falls back to (1, 0, 0).
float3 EdgeTangent(const c3DGraphRoadPoint& point)
{
    const float3 edge = point.GetPointJ() - point.GetPointB();
    const float length = Length(edge);
    return length > 0.0f ? edge * (1.0f / length) : float3{1.0f, 0.0f, 0.0f};
}

cRoadVertex EdgeVertex(const float3& position, const float3& normal, float u, float v, float alpha,
                       const float3& tangent)
{
    return {position, {u, v}, {normal.x, normal.y, normal.z, alpha}, tangent};
}

}  // namespace

c3DVertexFormatDesc RoadVertexFormat()
{
    enum : uint32_t { kFloat2 = 2, kFloat3 = 3, kFloat4 = 4 };
    enum : uint32_t { kPosition = 1, kNormal = 4, kTangent = 7 };
    c3DVertexFormatDesc desc;
    desc.AddElement(kFloat3, kPosition);
    desc.AddElement(kFloat2, kVertexUsageTexCoord);
    desc.AddElement(kFloat4, kNormal);
    desc.AddElement(kFloat3, kTangent);
    return desc;
}

bool BuildRoadStrip(const c3DGraphRoad& road, cRoadStrip& strip)
{
    // The strip is emptied first, so every false return leaves it empty with primitiveCount zero.
    strip.vertices.Clear();
    strip.primitiveCount = 0;
    cArray<const c3DGraphRoadPoint*> points;
    for (int32_t i = 0; i < road.Points.Count(); ++i) {
        if (const c3DGraphRoadPoint* point = road.Points[i]) {
            points.PushBack(point);
        }
    }
    const int32_t count = points.Count();
    // A failed Reserve also returns false.
    if (road.Nodes.Count() < 2 || count < 2 || !strip.vertices.Reserve(2 * count + 2)) {
        return false;
    }
    // v is advanced before the pair is pushed, so the first pair already carries the first UV: UVs
    // 0.5, 1.5, 2.5 give v 0.5, 2.0, 4.5.
    float v = 0.0f;
    for (const c3DGraphRoadPoint* point : points) {
        v += point->GetUV();
        const float3 tangent = EdgeTangent(*point);
        const float alpha = point->GetAlpha();
        strip.vertices.PushBack(EdgeVertex(point->GetPointJ(), point->GetNormalJ(), 0.0f, v, alpha, tangent));
        strip.vertices.PushBack(EdgeVertex(point->GetPointB(), point->GetNormalB(), 1.0f, v, alpha, tangent));
    }
    // Grows the array by the two trailing vertices past the 2N pushed ones; the strip test shows
    // they read as zero. For 3 points: 8 vertices, 4 triangles.
    strip.vertices.SetCount(2 * count + 2);
    strip.primitiveCount = 2 * count - 2;
    return true;
}

// Exact, case-sensitive comparison: "road1", "ROAD1" or "Road2 " all get the third path.
const char* RoadTextureBase(const cString& material)
{
    if (material == cString("Road1")) {
        return "game/gfx/objects/vehicles/cars/liebherr_ltr_1060/liebherr_ltr_1060_tracklink";
    }
    if (material == cString("Road2")) {
        return "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_tread";
    }
    return "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_midrail";
}
