#pragma once
// Roads for the tests, made in code.

#include "engine/scene/graph/graph_road.h"

// A road (one reference for the caller) with the number of nodes and a straight cross-section
// every 10 units of z, 4 wide, the point's index plus 0.5 as its UV advance and a quarter of its
// index as its alpha.
inline c3DGraphRoad* MakeTestRoad(int32_t nodes, int32_t points)
{
    auto* road = new c3DGraphRoad;
    road->AddRef();
    for (int32_t i = 0; i < nodes; ++i) {
        road->Nodes.PushBack(new c3DGraphRoadNode);
    }
    for (int32_t i = 0; i < points; ++i) {
        auto* point = new c3DGraphRoadPoint;
        const float z = 10.0f * static_cast<float>(i);
        point->SetPointB({-2.0f, 0.0f, z});
        point->SetPointJ({2.0f, 0.0f, z});
        point->SetNormalB({0.0f, 1.0f, 0.0f});
        point->SetNormalJ({0.0f, 0.0f, 1.0f});
        point->SetUV(static_cast<float>(i) + 0.5f);
        point->SetAlpha(0.25f * static_cast<float>(i));
        road->Points.PushBack(point);
    }
    return road;
}
