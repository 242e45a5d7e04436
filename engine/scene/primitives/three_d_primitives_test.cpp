/*
 * Builds the holder through its class factory, as the engine does, and checks its state from
 * construction to destruction.
 */
#include "engine/scene/primitives/three_d_primitives.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/render/culling/lod_preset.h"

#include <gtest/gtest.h>

TEST(ThreeDPrimitives, TheFactorysObjectIsTheCurrentOneWithEmptyBucketsAndALODPresetDroppingNothing)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cObject* made = cClassRecord::CreateInstance(c3DPrimitives::Class(), 5);
    ASSERT_NE(made, nullptr);
    // This reference is the only one, so the Release below destroys the holder, which must clear
    // Current.
    made->AddRef();
    auto* primitives = static_cast<c3DPrimitives*>(made);
    EXPECT_EQ(c3DPrimitives::Current(), primitives);
    EXPECT_EQ(primitives->Entries().BucketCount(), 13);
    EXPECT_EQ(primitives->Entries().Count(), 0);
    ASSERT_NE(primitives->LODPreset(), nullptr);
    EXPECT_FLOAT_EQ(primitives->LODPreset()->Drop, 1.0f);
    made->Release();
    EXPECT_EQ(c3DPrimitives::Current(), nullptr);
}
