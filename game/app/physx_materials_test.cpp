/*
 * Tests the materials server's surface table, its braking-factor lookups, the descriptor copy, the
 * reflected property order and combine-mode parsing. Each test builds its own server, which
 * becomes the instance while it lives.
 */
#include "game/app/physx_materials.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/platform/string_hash.h"
#include "game/app/physx_materials_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the table out so that whole tables can be compared with EXPECT_EQ.
std::vector<uint32_t> IndexTable(const cZNTPhysxMaterials& materials)
{
    std::vector<uint32_t> table;
    for (int32_t k = 0; k < materials.SurfaceMaterialIndex.Count(); ++k)
        table.push_back(materials.SurfaceMaterialIndex[k]);
    return table;
}

TEST(PhysxMaterials, TheSurfaceIndexTableTakesTheFirstEqualNameWithItsCase)
{
    // In the second case dirt sits at 0 (kind 1), ice at 1 and again at 2 (kind 4 takes 1), the
    // barrel water at 3 (kind 9) and rumble at 4 (kind 11). Tarmac is absent, so kind 0 also reads
    // 0. In the third case only the lower-case collision_wall at 3 matches, for kind 7.
    const struct {
        std::vector<const char*> names;
        std::vector<uint32_t> table;
        const char* why;
    } cases[] = {
        {{}, std::vector<uint32_t>(12, 0), "empty list: every kind 0"},
        {{"collision_dirt", "collision_ice", "collision_ice", "Col_Barrel_Water", "collision_rumble"},
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 4},
         "the first of two equal names; missing names take 0"},
        {{"collision_tarmac", "Collision_Wall", "col_barrel_water", "collision_wall"},
         {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0},
         "case counts"},
    };
    for (const auto& c : cases) {
        cZNTPhysxMaterials materials;
        for (const char* name : c.names)
            AddTestMaterial(materials, name);
        // A stale entry pushed before Init shows that Init clears the table rather than appending
        // to it.
        materials.SurfaceMaterialIndex.PushBack(9);
        materials.Init();
        EXPECT_EQ(IndexTable(materials), c.table) << c.why;
    }
}

TEST(PhysxMaterials, BrakingForceIsNeutralWithoutAMaterialAndKindZerosOutsideTheKinds)
{
    cZNTPhysxMaterials materials;
    // Init on an empty list still fills all twelve kinds with 0, so every lookup reaches the
    // Materials bound check and returns 0.
    materials.Init();
    for (int32_t kind : {-1, 0, 7, 11, 12})
        EXPECT_EQ(materials.BrakingForceOf(kind), 0.0f) << "empty list, kind " << kind;
    AddTestMaterial(materials, "collision_dirt", 3.0f);
    AddTestMaterial(materials, "collision_oil", 9.0f);
    // The table still holds twelve zeros from the first Init, so kind 5 reads entry 0, the dirt
    // material.
    EXPECT_EQ(materials.BrakingForceOf(5), 3.0f) << "materials added after Init are not indexed: entry 0";
    materials.Init();
    EXPECT_EQ(materials.BrakingForceOf(5), 9.0f);
    EXPECT_EQ(materials.BrakingForceOf(1), 3.0f);
    // Kind 40 is clamped to kind 0, and with tarmac absent that is entry 0 again, dirt's 3.
    EXPECT_EQ(materials.BrakingForceOf(40), 3.0f) << "an unknown kind reads kind 0's entry, the first";
}

TEST(PhysxMaterials, TheDescriptorCarriesEveryPhysicsValueAndTheNamesStringId)
{
    cZNTPhysxMaterials materials;
    cZNTPhysxMaterialData& ice = AddTestMaterial(materials, "collision_ice", 5.0f);
    ice.DynamicFriction = 0.1f;
    ice.StaticFriction = 0.2f;
    ice.Restitution = 0.3f;
    ice.DynamicFrictionV = 0.4f;
    ice.StaticFrictionV = 0.5f;
    ice.DirOfAnisotropy = {0.0f, 0.0f, 1.0f};
    ice.Anistropic = true;
    ice.DisableStringFriction = true;
    ice.FrictionCombineMode = PHYSX_MATERIAL_COMBINE_MIN;
    ice.RestitutionCombineMode = PHYSX_MATERIAL_COMBINE_MAX;
    const cZNTPhysxMaterialDesc desc = cZNTPhysxMaterials::Descriptor(ice);
    EXPECT_EQ(desc.materialId, StringHash("collision_ice"));
    EXPECT_EQ(desc.dynamicFriction, 0.1f);
    EXPECT_EQ(desc.staticFriction, 0.2f);
    EXPECT_EQ(desc.restitution, 0.3f);
    EXPECT_EQ(desc.dynamicFrictionV, 0.4f);
    EXPECT_EQ(desc.staticFrictionV, 0.5f);
    EXPECT_EQ(desc.dirOfAnisotropy.z, 1.0f);
    EXPECT_EQ(desc.anisotropic, 1);
    EXPECT_EQ(desc.disableFriction, 0);
    EXPECT_EQ(desc.disableStrongFriction, 1);
    EXPECT_EQ(desc.frictionCombineMode, 1);
    EXPECT_EQ(desc.restitutionCombineMode, 3);
}

TEST(PhysxMaterials, MaterialPropertiesReadTheirTextFormsAndCombineModesByName)
{
    // ASSERT stops the test if the registry cannot finalize, since the property table read below
    // comes from the registered class.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cZNTPhysxMaterialData material;
    EXPECT_EQ(material.DirOfAnisotropy.x, 1.0f);
    const cClassPropertyTable& properties = material.GetClass()->Properties();
    const char* order[] = {"Name", "DynamicFriction", "StaticFriction", "Restitution", "DynamicFrictionV",
                           "StaticFrictionV", "DirOfAnisotropy", "Anistropic", "DisableFriction",
                           "DisableStringFriction", "FrictionCombineMode", "RestitutionCombineMode", "BrakingForce"};
    // The declared order is the call order in DeclareProperties, so reordering those calls fails
    // this loop.
    ASSERT_EQ(properties.Declared().Count(), 13);
    for (int32_t i = 0; i < 13; ++i)
        EXPECT_STREQ(properties.Declared()[i]->Name().Text(), order[i]);
    const struct {
        const char* text;
        int32_t mode;
    } modes[] = {{"PHYSX_MATERIAL_COMBINE_AVERAGE", 0}, {"PHYSX_MATERIAL_COMBINE_MIN", 1},
                 {"PHYSX_MATERIAL_COMBINE_MULTIPLY", 2}, {"PHYSX_MATERIAL_COMBINE_MAX", 3}, {"3", 3}};
    // The last mode text shows that a number in text form is taken as the mode itself.
    const cProperty* friction = properties.FindProperty("FrictionCombineMode");
    for (const auto& m : modes) {
        // FromString takes a wide string, so each ASCII text is widened character by character.
        friction->FromString(&material, 0, cStringW(std::u16string(m.text, m.text + std::strlen(m.text)).c_str()));
        EXPECT_EQ(material.FrictionCombineMode, m.mode) << m.text;
    }
}

}  // namespace
