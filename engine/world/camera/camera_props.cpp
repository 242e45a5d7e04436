/*
 * Registers cCameraProps with a factory and declares its reflected properties: the name and
 * seventeen tuning floats. The angle-valued floats are scaled by kCameraDegree, so they are edited
 * in degrees and stored in radians. The backward push on deceleration is reached only through its
 * getter and setter and is hidden from editing. Its setter writes the forward push as well.
 */
#include "engine/world/camera/camera_props.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_string.h"
#include "engine/world/camera/camera_units.h"

BRISOLT_REGISTER_CLASS(cCameraProps);

void cCameraProps::DeclareProperties(cClassRecord& record)
{
    using C = cCameraProps;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Name", &C::Name);
    declare.Add<cPropertyFloat>("HorizontalDelayOnCameraPlane", &C::HorizontalDelayOnCameraPlane);
    declare.Add<cPropertyFloat>("VerticalDelayOnCameraPlane", &C::VerticalDelayOnCameraPlane);
    // The scale turns an edited value in degrees into stored radians: 90 becomes about 1.5708.
    declare.Add<cPropertyFloat>("DelayAroundRollAxis", &C::DelayAroundRollAxis).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("DelayAroundPitchAxis", &C::DelayAroundPitchAxis).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("DelayAroundYawAxis", &C::DelayAroundYawAxis).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("PushCameraBackwardOnAcceleration", &C::PushCameraBackwardOnAcceleration);
    // This is declared before the forward push. On load, the coupled setter therefore runs first,
    // and a stored forward push then overrides the copy it wrote.
    declare.Add<cPropertyFloat>("PushCameraBackwardOnDeceleration", &C::GetPushCameraBackwardOnDeceleration,
                                &C::SetPushCameraBackwardOnDeceleration)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("PushCameraForwardOnDeceleration", &C::PushCameraForwardOnDeceleration);
    declare.Add<cPropertyFloat>("DistanceForCloseCam", &C::DistanceForCloseCam);
    declare.Add<cPropertyFloat>("DistanceForFarCam", &C::DistanceForFarCam);
    declare.Add<cPropertyFloat>("ShiftPlaneDownwardForCloseCam", &C::ShiftPlaneDownwardForCloseCam);
    declare.Add<cPropertyFloat>("ShiftPlaneDownwardForFarCam", &C::ShiftPlaneDownwardForFarCam);
    declare.Add<cPropertyFloat>("ShakeStrength", &C::ShakeStrength);
    declare.Add<cPropertyFloat>("DefaultVerticalRotation", &C::DefaultVerticalRotation).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("CameraFOVAtDefaultSpeed", &C::CameraFOVAtDefaultSpeed).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("FOVIncreaseAmountOnAcceleration", &C::FOVIncreaseAmountOnAcceleration)
        .Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("FOVDecreaseAmountOnDeceleration", &C::FOVDecreaseAmountOnDeceleration)
        .Scale(kCameraDegree);
}

// Both fields get the same value. Setting the forward push alone leaves the backward one
// unchanged.
void cCameraProps::SetPushCameraBackwardOnDeceleration(float push)
{
    m_pushBackwardOnDeceleration = push;
    PushCameraForwardOnDeceleration = push;
}
