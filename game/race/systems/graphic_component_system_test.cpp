/*
 * Checks the material table and the name-to-file mapping. The listed names must be distinct, and a
 * freshly built system must hold exactly one entry per name, in the bucket chosen by the name's
 * string id modulo the bucket count, with both key fields equal to that id. A few names must map
 * to their expected material files.
 */
#include "game/race/systems/graphic_component_system.h"

#include "engine/platform/string_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(GraphicComponentSystem, MaterialTableHoldsEveryNameUnderItsStringId)
{
    const auto& names = GraphicComponentSystem::MaterialNames();
    // The count and the first, fourteenth and last names pin the list's order as well as its size.
    ASSERT_EQ(names.size(), 74u) << "the names the material table lists";
    EXPECT_STREQ(names.front(), "error");
    EXPECT_STREQ(names[13], "Default_Particle_Behaviour");
    EXPECT_STREQ(names.back(), "post_final");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "no name twice";

    const GraphicComponentSystem system;
    EXPECT_EQ(system.MaterialCount(), names.size());
    for (const char* name : names) {
        const uint32_t key = StringHash(name);
        // The bucket index is the key modulo 257; a key of 300, for example, lands in bucket 43.
        const auto& bucket = system.Materials()[key % GraphicComponentSystem::kMaterialBuckets];
        // Exactly one match per name shows that construction left no duplicate entry behind.
        EXPECT_EQ(std::count_if(bucket.begin(), bucket.end(), [key](const auto& e) { return e.key == key && e.keyAgain == key; }), 1)
            << name;
    }
    EXPECT_EQ(system.currentView, 0u);
    EXPECT_FALSE(system.SkipFrame());
    // A name outside the list must find no material.
    EXPECT_EQ(system.FindMaterial(StringHash("no_such_material")), nullptr);
}

TEST(GraphicComponentSystem, MaterialFilesBySpecialName)
{
    struct Case {
        const char* name;
        const char* file;
    } const cases[] = {{"error", "common/render/materials/system/error.mat"},
                       {"basic_shader_alpha_blend", "common/render/materials/simple_alphablend.mat"},
                       {"sky_box", "common/render/materials/skybox.mat"},
                       {"car_paint_shader", "common/render/materials/simple.mat"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GraphicComponentSystem::MaterialFile(c.name), c.file) << c.name;
}

}  // namespace
