#pragma once
// A square test lap of 100 m sides on the ground, driven from the origin along +x, then +z, -x
// and -z: 41 race-line points 10 m apart (the last repeats the first), so lap position s in
// steps lies at At(s). Two shortcuts: one cutting the corner at (100, 0, 0) from step 7 to step
// 13, one cutting the corner at the start line from step 38 to step 2.

#include "game/race/race_line_tracking.h"

#include <cmath>
#include <vector>

namespace square_loop {

// The race-line point at lap position s (in steps, any real number).
inline float3 At(float s)
{
    s = std::fmod(s, 40.0f);
    if (s < 0.0f)
        s += 40.0f;
    const float d = s * 10.0f;
    if (d <= 100.0f)
        return {d, 0.0f, 0.0f};
    if (d <= 200.0f)
        return {100.0f, 0.0f, d - 100.0f};
    if (d <= 300.0f)
        return {300.0f - d, 0.0f, 100.0f};
    return {0.0f, 0.0f, 400.0f - d};
}

inline std::vector<float3> Loop()
{
    std::vector<float3> points;
    for (int i = 0; i < 40; ++i)
        points.push_back(At(float(i)));
    points.push_back(points.front());
    return points;
}

inline const std::vector<float3> kCornerShortcut = {{70, 0, 0}, {85, 0, 15}, {100, 0, 30}};
inline const std::vector<float3> kLineShortcut = {{0, 0, 20}, {10, 0, 10}, {20, 0, 0}};

inline RaceLineTracking Track(const std::vector<std::vector<float3>>& shortcuts)
{
    RaceLineTracking tracking;
    tracking.BuildRouteSegments(Loop(), shortcuts);
    return tracking;
}

}   // namespace square_loop
