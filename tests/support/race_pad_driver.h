#pragma once
// RacePadDriver: a scripted player for race tests. Before each game tick it sets a pad's stick
// and triggers from the car's pose, as a player holding the pad would: the stick towards a point
// of the track's race line some metres ahead, the accelerator down, and off with the brake on
// when the car comes too fast into a turn. The game reads the pad on its next tick through the
// car's CAR_CONTROL bindings, so the car stays driven by a human (no race AI). Main thread only.

#include "engine/core/math/vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CarBody;

class RacePadDriver {
public:
    // `raceLine`: the track's race line (race frame, a closed lap, its last point its first), as
    // TrackManagementSystem::RaceLine gives it; `pad` 0 to 3.
    RacePadDriver(std::vector<float3> raceLine, uint32_t pad);

    // Sets the pad for the car's pose; a car without a spatial record gets the pad at rest.
    void Steer(const CarBody& car);
    // Stick and triggers at rest.
    void Release();

private:
    // The race-line node nearest the position, searched forward from the last one found.
    std::size_t NearestNode(const float3& position);
    // The race-line point `distance` metres on from the node along the line.
    float3 PointAhead(std::size_t node, float distance) const;

    std::vector<float3> m_line;   // the lap's distinct points
    uint32_t m_pad;
    std::size_t m_node = 0;
    bool m_placed = false;
};
