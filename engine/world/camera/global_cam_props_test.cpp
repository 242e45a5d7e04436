/*
 * Checks that a registry-made cGlobalCamProps holds exactly its two default keys, comparing time,
 * value and tangent of each, and that an edited curve survives a save and reload with the loaded
 * keys replacing the constructor's.
 */
#include "engine/world/camera/global_cam_props.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

namespace {

class GlobalCamPropsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

TEST_F(GlobalCamPropsTest, NewPropsHaveExactlyTheTwoDefaultKeys)
{
    cObject* made = cClassRecord::CreateInstance(cGlobalCamProps::Class(), 0);
    ASSERT_NE(made, nullptr);
    const cSplineArrayFloat& curve = static_cast<cGlobalCamProps*>(made)->FowControlSpline;
    ASSERT_EQ(curve.Count(), 2);
    const cSplineKeyFloat expected[] = {{0.0f, -50.0f, 0.0f}, {3.0f, 50.0f, 0.0f}};
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(curve[i].time, expected[i].time) << "key " << i;
        EXPECT_EQ(curve[i].value, expected[i].value) << "key " << i;
        EXPECT_EQ(curve[i].tangent, expected[i].tangent) << "key " << i;
    }
    made->Destroy();
}

TEST_F(GlobalCamPropsTest, EditedCurveRoundTripsThroughBothFileForms)
{
    auto* props = static_cast<cGlobalCamProps*>(cClassRecord::CreateInstance(cGlobalCamProps::Class(), 0));
    ASSERT_NE(props, nullptr);
    // The extra reference is given back by the Release at the end, after the copy has been
    // checked.
    props->AddRef();
    props->FowControlSpline.PushBack({5.0f, 70.0f, 1.5f});
    ExpectRoundTrip(props);
    // Only the compact form is loaded back and inspected here.
    cObject* copy = SaveAndLoad(props, StreamCompactObjects);
    ASSERT_NE(copy, nullptr);
    const cSplineArrayFloat& curve = static_cast<cGlobalCamProps*>(copy)->FowControlSpline;
    // Three keys means the two written defaults plus the added one; appending on load would give
    // five.
    ASSERT_EQ(curve.Count(), 3) << "the loaded keys replace the defaults";
    EXPECT_EQ(curve[0].value, -50.0f);
    EXPECT_EQ(curve[2].tangent, 1.5f);
    copy->Release();
    props->Release();
}

}  // namespace
