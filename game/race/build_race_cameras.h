#pragma once
// The race's cameras, built from the track's race graphs when a track has loaded: the follow
// camera "SINGLE_PLAYER", the frozen countdown cameras "COUNT_DOWN_3_FORWARD_CAMERA",
// "COUNT_DOWN_3_REVERSE_CAMERA" and "COUNT_DOWN_2_CAMERA" (2 s along the straight segment from
// their graphs' first point to their second) and the running fly-by "SPLINE" (30 s over three
// Bezier stretches), each with a view of its own id.
//
// A countdown camera whose graphs hold fewer than two points, and the fly-by when one of its
// graphs is empty, are not built: nothing reads a point that a graph lacks.

#include "engine/core/math/vector.h"

#include <functional>
#include <string>
#include <vector>

class RaceCameraSet;

// The points of the track's race graph of the name; an empty list when the track has none.
using RaceGraphPoints = std::function<const std::vector<float3>&(const std::string& name)>;

// Fills the set; false, building nothing, while the application is quitting.
bool BuildRaceCameras(RaceCameraSet& cameras, const RaceGraphPoints& graphs);
