/*
 * Tests cCameraProps through the object model. Factory-made instances carry the header defaults
 * and eighteen declared properties. The hidden backward-push setter also writes the forward push.
 * Angle properties take text in degrees. Both file forms keep every value, the diverging coupled
 * pair included.
 */
#include "engine/world/camera/camera_props.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

namespace {

class CameraPropsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

TEST_F(CameraPropsTest, FactoryMadePropsReadTheDefaults)
{
    cObject* made = cClassRecord::CreateInstance(cCameraProps::Class(), 0);
    ASSERT_NE(made, nullptr);
    auto* props = static_cast<cCameraProps*>(made);
    using C = cCameraProps;
    struct Case {
        // A pointer to a float member lets one table check every tuning default on the same
        // object.
        float C::*member;
        float expected;
        const char* name;
    };
    const Case cases[] = {
        {&C::HorizontalDelayOnCameraPlane, 6.0f, "HorizontalDelayOnCameraPlane"},
        {&C::VerticalDelayOnCameraPlane, 4.5f, "VerticalDelayOnCameraPlane"},
        {&C::DelayAroundRollAxis, 0.1f, "DelayAroundRollAxis"},
        {&C::DelayAroundPitchAxis, 0.1f, "DelayAroundPitchAxis"},
        {&C::DelayAroundYawAxis, 0.2f, "DelayAroundYawAxis"},
        {&C::PushCameraBackwardOnAcceleration, 6.0f, "PushCameraBackwardOnAcceleration"},
        {&C::PushCameraForwardOnDeceleration, 5.0f, "PushCameraForwardOnDeceleration"},
        {&C::DistanceForCloseCam, 20.0f, "DistanceForCloseCam"},
        {&C::DistanceForFarCam, 30.0f, "DistanceForFarCam"},
        {&C::ShiftPlaneDownwardForCloseCam, 3.5f, "ShiftPlaneDownwardForCloseCam"},
        {&C::ShiftPlaneDownwardForFarCam, 5.0f, "ShiftPlaneDownwardForFarCam"},
        {&C::ShakeStrength, 0.1f, "ShakeStrength"},
        {&C::DefaultVerticalRotation, 0.5f, "DefaultVerticalRotation"},
        {&C::CameraFOVAtDefaultSpeed, 1.2740903f, "CameraFOVAtDefaultSpeed (73 degrees)"},
        {&C::FOVIncreaseAmountOnAcceleration, 0.2617994f, "FOVIncreaseAmountOnAcceleration (15 degrees)"},
        {&C::FOVDecreaseAmountOnDeceleration, 0.0872665f, "FOVDecreaseAmountOnDeceleration (5 degrees)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(props->*c.member, c.expected) << c.name;
    }
    EXPECT_EQ(props->GetPushCameraBackwardOnDeceleration(), 5.0f);
    // The count holds this class's declared properties: Name plus the seventeen tuning floats, the
    // hidden one included.
    EXPECT_EQ(props->GetClass()->Properties().Declared().Count(), 18) << "Name and 17 tuning values";
    EXPECT_TRUE(props->Name.IsEmpty());
    made->Destroy();
}

TEST_F(CameraPropsTest, BackwardPushOnDecelerationSetsTheForwardPushAlike)
{
    cCameraProps props;
    // Setting by text goes through the reflected setter rather than the member, which is why the
    // forward push changes too.
    SetByText(props, "PushCameraBackwardOnDeceleration", u"7");
    EXPECT_EQ(props.GetPushCameraBackwardOnDeceleration(), 7.0f);
    EXPECT_EQ(props.PushCameraForwardOnDeceleration, 7.0f) << "one setter writes both";

    // The reverse does not hold: setting the forward push leaves the backward push at 7.
    SetByText(props, "PushCameraForwardOnDeceleration", u"3");
    EXPECT_EQ(props.PushCameraForwardOnDeceleration, 3.0f);
    EXPECT_EQ(props.GetPushCameraBackwardOnDeceleration(), 7.0f) << "the forward push is a plain member";
}

TEST_F(CameraPropsTest, AnglesAreEditedInDegrees)
{
    cCameraProps props;
    // 90 degrees x kCameraDegree ≈ π/2 radians. ShakeStrength has no scale, so 90 stays 90.
    SetByText(props, "DelayAroundYawAxis", u"90");
    EXPECT_NEAR(props.DelayAroundYawAxis, 1.5707964f, 1e-6f);
    SetByText(props, "ShakeStrength", u"90");
    EXPECT_EQ(props.ShakeStrength, 90.0f) << "not an angle";
}

TEST_F(CameraPropsTest, PropsRoundTripThroughBothFileForms)
{
    cCameraProps props;
    props.Name = "chase";
    props.SetPushCameraBackwardOnDeceleration(8.0f);
    // Assigning the forward push after the coupled setter leaves the pair at different values, 8
    // and 2, so the load has to restore both.
    props.PushCameraForwardOnDeceleration = 2.0f;
    props.ShakeStrength = 0.3f;
    ExpectRoundTrip(&props);

    cObject* copy = SaveAndLoad(&props, 0);
    ASSERT_NE(copy, nullptr);
    auto* loaded = static_cast<cCameraProps*>(copy);
    EXPECT_EQ(loaded->GetPushCameraBackwardOnDeceleration(), 8.0f);
    EXPECT_EQ(loaded->PushCameraForwardOnDeceleration, 2.0f) << "stored after the coupled value, so it wins";
    EXPECT_EQ(loaded->ShakeStrength, 0.3f);
    copy->Release();
}

}  // namespace
