/*
 * Registers cCameraScheme with the class registry, seeds its two field-of-view curves in the
 * constructor and declares every reflected property. Eight float properties are bound through
 * getter and setter pairs, so an edit made through reflection runs the setter, which stores the
 * value and then sends the class's change notice through StoreAndNotify. The remaining floats are
 * bound to their fields directly and send nothing. Angle properties are scaled by kCameraDegree
 * and the two overlap-alpha ones by kPercent, so the editor shows degrees and percent while the
 * fields hold radians and fractions.
 */
#include "engine/world/camera/camera_scheme.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/world/camera/camera_curve_flags.h"
#include "engine/world/camera/camera_units.h"

BRISOLT_REGISTER_CLASS(cCameraScheme);

namespace {

// Stored value per edited unit for percentages: an edited 50 is stored as 0.5, which is how
// HighSpeedOverlapAlphaPercent's default of 0.5 shows as 50.
constexpr float kPercent = 0.01f;

// Appends both keys after any keys already present, in the given order, and sorts nothing, so the
// constructor passes the earlier time first. Each key is {time, value, tangent}.
void SetTwoKeys(cSplineArrayFloat& curve, cSplineKeyFloat first, cSplineKeyFloat second)
{
    curve.PushBack(first);
    curve.PushBack(second);
}

}  // namespace

cCameraScheme::cCameraScheme()
{
    // Both curves span 70 to 140 degrees of field of view with flat tangents: distance falls from
    // 10.5 to 9.5 and the upward offset rises from 3.5 to 4.5.
    SetTwoKeys(DistanceAtFOV, {70.0f, 10.5f, 0.0f}, {140.0f, 9.5f, 0.0f});
    SetTwoKeys(CamUpwardAtFOV, {70.0f, 3.5f, 0.0f}, {140.0f, 4.5f, 0.0f});
}

// Stores before notifying, so a listener that reads the property during the notice sees the new
// value. There is no comparison with the old value, so each call sends one notice even when the
// value is unchanged.
void cCameraScheme::StoreAndNotify(float& member, float value)
{
    member = value;
    SendCameraChangeNotice(Class(), this);
}

void cCameraScheme::DeclareProperties(cClassRecord& record)
{
    using C = cCameraScheme;
    // A property bound to a getter and setter pair has its reflected writes go through the setter
    // and so through StoreAndNotify; a property bound to a field is written directly, with no
    // notice.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Name", &C::Name);
    // The embedded settings objects are declared as member objects; Drift and Duck are also
    // hidden, Tracking is not.
    declare.Add<cPropertyMObj>("Drift", &C::Drift).Flag(kPropAttrHidden).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Tracking", &C::Tracking).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Duck", &C::Duck).Flag(kPropAttrHidden).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyFloat>("HorizontalDelayOnCameraPlane", &C::GetHorizontalDelayOnCameraPlane,
                                &C::SetHorizontalDelayOnCameraPlane);
    declare.Add<cPropertyFloat>("VerticalDelayOnCameraPlane", &C::GetVerticalDelayOnCameraPlane,
                                &C::SetVerticalDelayOnCameraPlane);
    // The editor shows degrees while the setter receives radians: an edited 90 arrives as about
    // 1.5708.
    declare.Add<cPropertyFloat>("DelayAroundRollAxis", &C::GetDelayAroundRollAxis, &C::SetDelayAroundRollAxis)
        .Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("DelayAroundPitchAxis", &C::GetDelayAroundPitchAxis, &C::SetDelayAroundPitchAxis)
        .Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("DelayAroundYawAxis", &C::GetDelayAroundYawAxis, &C::SetDelayAroundYawAxis)
        .Scale(kCameraDegree);
    // From here on properties bind fields directly, except FOVIncreaseAmountOnAcceleration,
    // FOVDecreaseAmountOnDeceleration and NodDelay, which use their notifying setters.
    declare.Add<cPropertyFloat>("PushCameraBackwardOnAcceleration", &C::PushCameraBackwardOnAcceleration);
    declare.Add<cPropertyFloat>("MaxPushBack", &C::MaxPushBack);
    declare.Add<cPropertyFloat>("PushCameraForwardOnDeceleration", &C::PushCameraForwardOnDeceleration);
    declare.Add<cPropertyFloat>("DistanceForCloseCam", &C::DistanceForCloseCam);
    declare.Add<cPropertyFloat>("DistanceForFarCam", &C::DistanceForFarCam);
    declare.Add<cPropertyFloat>("ShiftPlaneDownwardForCloseCam", &C::ShiftPlaneDownwardForCloseCam);
    declare.Add<cPropertyFloat>("ShiftPlaneDownwardForFarCam", &C::ShiftPlaneDownwardForFarCam);
    declare.Add<cPropertyFloat>("HiSpeedShakeStrength", &C::HiSpeedShakeStrength);
    declare.Add<cPropertyFloat>("ExtraShakeOnBoostMultiplier", &C::ExtraShakeOnBoostMultiplier);
    declare.Add<cPropertyFloat>("DefaultVerticalRotation", &C::DefaultVerticalRotation).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("CameraFOVAtDefaultSpeed", &C::CameraFOVAtDefaultSpeed).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("FOVIncreaseAmountOnAcceleration", &C::GetFOVIncreaseAmountOnAcceleration,
                                &C::SetFOVIncreaseAmountOnAcceleration)
        .Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("MaxFOVValue", &C::MaxFOVValue).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("FOVDecreaseAmountOnDeceleration", &C::GetFOVDecreaseAmountOnDeceleration,
                                &C::SetFOVDecreaseAmountOnDeceleration)
        .Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("AmountOfAngleDecreaseOnAcceleration", &C::AmountOfAngleDecreaseOnAcceleration)
        .Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("MaxRotate", &C::MaxRotate).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("LagOnAccelerate", &C::LagOnAccelerate);
    declare.Add<cPropertyFloat>("LagOnDecelerate", &C::LagOnDecelerate);
    declare.Add<cPropertyFloat>("NodMultiplier", &C::NodMultiplier);
    declare.Add<cPropertyFloat>("NodDelay", &C::GetNodDelay, &C::SetNodDelay);
    declare.Add<cPropertyFloat>("MaxAccelerationProvidedForCamera", &C::MaxAccelerationProvidedForCamera);
    declare.Add<cPropertyFloat>("BoostOverlapAlphaPercentPerSpeed", &C::BoostOverlapAlphaPercentPerSpeed)
        .Scale(kPercent);
    declare.Add<cPropertyFloat>("HighSpeedOverlapAlphaPercent", &C::HighSpeedOverlapAlphaPercent).Scale(kPercent);
    declare.Add<cPropertyFloat>("DistanceIncreaseValWhenLookingBackward", &C::DistanceIncreaseValWhenLookingBackward);
    declare.Add<cPropertyFloat>("Boost_FOVAcceleration", &C::Boost_FOVAcceleration);
    declare.Add<cPropertyFloat>("Boost_FOVDeceleration", &C::Boost_FOVDeceleration);
    declare.Add<cPropertyFloat>("Boost_FOVMaxValue", &C::Boost_FOVMaxValue).Scale(kCameraDegree);
    // Both curves carry the same two curve flags as the FowControlSpline of cGlobalCamProps.
    declare.Add<cPropertySplineArrayFloat>("DistanceAtFOV", &C::DistanceAtFOV)
        .Flag(kCameraCurveFlagA)
        .Flag(kCameraCurveFlagB);
    declare.Add<cPropertySplineArrayFloat>("CamUpwardAtFOV", &C::CamUpwardAtFOV)
        .Flag(kCameraCurveFlagA)
        .Flag(kCameraCurveFlagB);
}
