#pragma once
// The race AI's last resort for a car it cannot free by reversing: one that has reached no
// further node of the race line for kStallSeconds while racing (left on its side or its roof,
// wedged, or thrown beyond the walls) is put back on the race line at the furthest node it
// reached: upright, facing along the line, at rest. The pose goes to the physics core as a
// placement (NETWORK_PHYSICS_MESSAGE), applied before the next step; the car's samples then
// carry it to the other machines of a network race.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <span>

struct CarBody;

namespace RaceAi {

inline constexpr float kStallSeconds = 10.0f;

// How far along the race line a car has come, and for how long it has come no further.
struct RouteProgress {
    int32_t furthestNode = -1;   // -1: not yet placed on the line
    float stalledTime = 0.0f;    // s
};

// Takes the car's node after a tick of dt: a node ahead of the furthest one (within half the
// lap, so that the lap's end counts as ahead) moves it on. True once the car has stalled for
// kStallSeconds; the stall time then starts again.
bool CarHasStalled(RouteProgress& progress, int32_t node, int32_t nodeCount, float dt);

// The pose that puts a car on the line at `node`: 1 m above the point, facing the next one.
struct RoutePose {
    float3 position;
    float rotation[9];   // by rows; its columns are the car's x, up and forward axes
};
RoutePose PoseOnRoute(std::span<const float3> line, int32_t node);

// Posts the placement of the car at `pose`, at rest.
void PlaceCar(const CarBody& car, const RoutePose& pose);

}   // namespace RaceAi
