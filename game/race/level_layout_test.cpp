/*
 * Tests the layout filter under all 16 combinations of the race settings, and the surface names
 * and collision materials of cPHBMaterialEnum.
 */
#include "game/race/level_layout.h"
#include "game/race/phb_material_enum.h"

#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

#include <string>

TEST(LevelLayout, NamesTagsAndBarrelsDecideUnderEveryRaceSetting)
{
    // A category that is neither a barrel nor a cone, so only the name decides.
    constexpr int32_t kRoad = 9;
    // Which races, of Reverse x Short x Shortcuts x Barrels (bit 3, 2, 1, 0 of the race index),
    // take the node: one character per race index 0 to 15.
    const struct {
        const char* name;
        int32_t category;
        const char* taken;
    } cases[] = {
        {"Plain_Rock", kRoad, "1111111111111111"},
        {"FORWARD_sign", kRoad, "1111111100000000"},
        {"reverse_Sign", kRoad, "0000000011111111"},
        {"forward_position0_grid", kRoad, "0000000000000000"},
        {"Reverse_Position0", kRoad, "0000000000000000"},
        {"rock_short_1", kRoad, "0000111100001111"},
        {"rock_LONG_1", kRoad, "0011000000110000"},
        {"rock_timetrial_1", kRoad, "1100000011000000"},
        {"rock_long_timetrial_1", kRoad, "1111000011110000"},
        {"forward_rock_long_1", kRoad, "0011000000000000"},
        {"cone_1", kCategoryCone, "0101010101010101"},
        {"barrel_1", kCategoryExplodingBarrel, "0101010101010101"},
        {"oil_1", kCategoryOilBarrel, "0101010101010101"},
        {"water_1", kCategoryWaterBarrel, "0101010101010101"},
        {"tyre_1", kCategoryTyre, "1111111111111111"},
        {"stack_1", kCategoryTyreStack, "1111111111111111"},
    };
    for (const auto& c : cases) {
        std::string taken;
        for (int race = 0; race < 16; ++race) {
            // The initializer follows the field order of LayoutFlags: reverse, shortLayout,
            // shortcuts, barrels.
            const LayoutFlags flags{(race & 8) != 0, (race & 4) != 0, (race & 2) != 0, (race & 1) != 0};
            taken += IsInRaceLayout(c.name, c.category, flags) ? '1' : '0';
        }
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST(PHBMaterials, TwelveSurfacesWithTheirCollisionMaterials)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cPHBMaterialEnum surfaces;
    // Fill fills the name list; the test passes null for its argument.
    surfaces.Fill(nullptr);
    ASSERT_EQ(surfaces.Names().Count(), kPHBMaterialCount);
    const auto name = [&](int i) {
        const cStringW& text = surfaces.Names()[i];
        return std::u16string(text.Text(), size_t(text.Length()));
    };
    EXPECT_EQ(name(6), u"LooseSand");
    EXPECT_EQ(name(9), u"Water");
    EXPECT_EQ(name(11), u"RumbleStone");
    EXPECT_EQ(std::string(PHBMaterialName(0)), "collision_tarmac");
    EXPECT_EQ(std::string(PHBMaterialName(8)), "collision_pit");
    EXPECT_EQ(std::string(PHBMaterialName(9)), "Col_Barrel_Water");
    EXPECT_EQ(std::string(PHBMaterialName(11)), "collision_rumble");
    // Both 12, one past the last surface, and -1 give "NONE".
    EXPECT_EQ(std::string(PHBMaterialName(12)), "NONE");
    EXPECT_EQ(std::string(PHBMaterialName(-1)), "NONE");
}
