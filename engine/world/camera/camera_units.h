#pragma once
// The unit factor of camera angles: stored in radians, edited in degrees.

constexpr float kCameraDegree = 0.017453292f;
