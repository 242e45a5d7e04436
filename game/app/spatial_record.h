#pragma once
// The 48-byte SpatialComponentData record (little-endian float32): position x, y, z at byte 0,
// then the 3 x 3 rotation by rows at byte 12. Its transform is a 4x4 matrix by rows with the
// translation in the fourth column.

#include "engine/core/math/mat4x4.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSpatialRecordSize = 48;

mat4x4 SpatialRecordTransform(const uint8_t* record);
void WriteSpatialRecord(uint8_t* record, const mat4x4& transform);
