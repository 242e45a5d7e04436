/*
 * Checks that registering surface materials makes exactly one physics material per distinct name,
 * across two registration passes and a repeated name. It also checks that each material's values
 * and combine modes reach the scene. A recorder captures the scene calls made while registering,
 * and its createMaterial lines are searched for the expected numbers.
 */
#include "game/physics/core/surface_material_registration.h"

#include "game/app/physx_materials.h"
#include "game/app/physx_materials_test_support.h"
#include "game/physics/core/physx_core.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SurfaceMaterialRegistration, EveryMaterialReachesThePhysicsWithItsValuesAndCombineModes)
{
    cZNTPhysxMaterials materials;
    AddTestMaterial(materials, "collision_tarmac").DynamicFriction = 0.8f;
    cZNTPhysxMaterialData& ice = AddTestMaterial(materials, "collision_ice");
    ice.StaticFriction = 0.15f;
    ice.Anistropic = true;
    ice.DisableFriction = true;
    ice.FrictionCombineMode = PHYSX_MATERIAL_COMBINE_MIN;
    ice.RestitutionCombineMode = PHYSX_MATERIAL_COMBINE_MULTIPLY;
    // A second material with the tarmac name; its 0.1 must lose to the first one's 0.8.
    AddTestMaterial(materials, "collision_tarmac").DynamicFriction = 0.1f;

    PhysXCore core;
    NxScene& scene = *core.GetScene();
    NxRecorder& recorder = core.GetSdk()->getRecorder();
    ASSERT_TRUE(recorder.start());
    const NxU32 before = scene.getNbMaterials();
    RegisterSurfaceMaterials(core, materials);
    RegisterSurfaceMaterials(core, materials);
    // Two passes over three entries make six AddMaterial calls, but only the two distinct names
    // become new scene materials.
    EXPECT_EQ(scene.getNbMaterials(), before + 2) << "a name is made once";

    std::vector<std::string> made;
    for (const std::string& line : recorder.lines())
        if (line.rfind("createMaterial", 0) == 0)
            made.push_back(line);
    recorder.stop();
    ASSERT_EQ(made.size(), 2u);
    // 0.8f printed to nine significant digits reads 0.800000012.
    EXPECT_NE(made[0].find("0.800000012"), std::string::npos) << made[0];
    EXPECT_NE(made[1].find(" 17 1 2"), std::string::npos) << "flags anisotropic and no friction, min, multiply: " << made[1];

    const uint16_t tarmac = core.FindMaterialIndex(StringHash("collision_tarmac"));
    const uint16_t icy = core.FindMaterialIndex(StringHash("collision_ice"));
    // Each name must resolve to a non-zero index before the scene is asked for that material.
    ASSERT_NE(tarmac, 0);
    ASSERT_NE(icy, 0);
    EXPECT_EQ(scene.getMaterialFromIndex(tarmac)->getDynamicFriction(), 0.8f) << "the first of two equal names";
    EXPECT_EQ(scene.getMaterialFromIndex(icy)->getStaticFriction(), 0.15f);
}

}  // namespace
