/*
 * Checks key composition across masks, materials and file names. Only switch constants count
 * toward mask bits, a null material ignores the mask, and the last five characters of a name are
 * always cut.
 */
#include "engine/render/programs/variation_key.h"

#include "engine/render/materials/ri_material.h"

#include <gtest/gtest.h>

namespace {

void AddConstant(cRIMaterial& material, const char* name, uint32_t kind)
{
    cRIMaterialConstant constant;
    constant.name = name;
    constant.kind = kind;
    material.AddConstant(constant);
}

}  // namespace

TEST(VariationKey, ComposesBaseFunctionAndTheSwitchesTheMaskSelects)
{
    cRIMaterial xyz(cString("common/materials/car.mat"));
    AddConstant(xyz, "X", 5);
    AddConstant(xyz, "Colour", 3);   // a float constant takes no bit
    // Y takes bit 1 because Colour is skipped, so X, Y and Z take bits 0, 1 and 2.
    AddConstant(xyz, "Y", 6);
    AddConstant(xyz, "Z", 5);
    cRIMaterial terrain(cString("levels/terrain_a.mat"));
    AddConstant(terrain, "X", 5);

    struct cCase {
        const char* shader;
        const char* function;
        const cRIMaterial* material;
        uint32_t mask;
        const char* key;
    };
    // Mask 5 sets bits 0 and 2, giving "xz". Mask 2 gives "y". The terrain material adds nothing
    // for mask 1, so it does not take variations.
    const cCase cases[] = {
        {"common/render/shaders/vertexcolor.hlsl", "vpmainNoScale", nullptr, 0, "vertexcolor_vpmainnoscale.bin"},
        {"common/render/shaders/vertexcolor.hlsl", "vpmainNoScale", nullptr, 5, "vertexcolor_vpmainnoscale.bin"},
        {"common/render/shaders/Car.hlsl", "fpmain", &xyz, 5, "car_fpmainxz.bin"},
        {"common/render/shaders/Car.hlsl", "fpmain", &xyz, 2, "car_fpmainy.bin"},
        {"common/render/shaders/Car.hlsl", "fpmain", &xyz, 0, "car_fpmain.bin"},
        {"common/render/shaders/Car.hlsl", "fpmain", &terrain, 1, "car_fpmain.bin"},
        {"shaders/.hlsl", "main", nullptr, 0, "_main.bin"},
        {"a.hlsl", "main", nullptr, 0, "a_main.bin"},
        {"noslash12345", "main", nullptr, 0, "noslash_main.bin"},
    };
    for (const cCase& c : cases) {
        const cString key = BuildVariationKey(cString(c.shader), cString(c.function), c.material, c.mask);
        EXPECT_STREQ(key.CStr(), c.key) << c.shader << " mask " << c.mask;
    }
}
