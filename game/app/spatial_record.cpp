/*
 * SpatialRecordTransform unpacks a spatial record into a mat4x4, starting from the identity so
 * that the fourth row stays 0 0 0 1. WriteSpatialRecord packs the top three rows back.
 */
#include "game/app/spatial_record.h"

#include "game/app/record_fields.h"

mat4x4 SpatialRecordTransform(const uint8_t* record)
{
    mat4x4 transform = kMat4x4Identity;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            transform.m[row][column] = ReadRecordF32(record + 12 + 4 * (3 * row + column));
        // The translation of row r is read from byte 4 * r, so x, y and z fill the fourth column.
        transform.m[row][3] = ReadRecordF32(record + 4 * row);
    }
    return transform;
}

void WriteSpatialRecord(uint8_t* record, const mat4x4& transform)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            WriteRecordF32(record + 12 + 4 * (3 * row + column), transform.m[row][column]);
        WriteRecordF32(record + 4 * row, transform.m[row][3]);
    }
}
