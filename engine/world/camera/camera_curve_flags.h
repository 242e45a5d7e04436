#pragma once
// Flag attributes of the camera key curves; read by the editing tools only.

#include <cstdint>

constexpr int32_t kCameraCurveFlagA = 11;
constexpr int32_t kCameraCurveFlagB = 38;
