/*
 * Checks each row of kValueTypes against a table of expected values kept in eValueType order:
 * name, size, alignment and Lua vector width. A row that moves, or a type whose size differs on
 * this build, fails and names the mismatching row.
 */
#include "engine/core/reflection/value_type.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ValueTypes, RowsDescribeTheThirteenTypesInTableOrder)
{
    struct Row {
        const char* name;
        uint32_t size, alignment;
        int32_t width;
    } rows[kValueTypeCount] = {
        {"void", 0, 1, 0},     {"bool", 1, 1, 0},     {"int", 4, 4, 0},     {"u32", 4, 4, 0},
        {"float", 4, 4, 0},    {"float2", 8, 4, 2},   {"float3", 12, 4, 3}, {"float4", 16, 4, 4},
        {"mat4x3", 48, 16, 0}, {"cString", 24, 8, 0}, {"cWPtr", 24, 8, 0},  {"cColorF", 16, 4, 0},
        {"cObject*", 8, 8, 0},
    };
    for (int32_t i = 0; i < kValueTypeCount; ++i) {
        const cValueType& row = kValueTypes[i];
        EXPECT_STREQ(row.name, rows[i].name);
        EXPECT_EQ(row.size, rows[i].size) << rows[i].name;
        EXPECT_EQ(row.alignment, rows[i].alignment) << rows[i].name;
        EXPECT_EQ(row.vectorWidth, rows[i].width) << rows[i].name;
    }
}

}  // namespace
