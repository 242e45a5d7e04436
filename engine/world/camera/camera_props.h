#pragma once
// cCameraProps: a named set of chase-camera tuning values. Reflected data only: created, loaded,
// saved and edited through the object model. Angles are stored in radians and edited in degrees.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

class cCameraProps : public cObject {
    BRISOLT_CLASS(cCameraProps, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float GetPushCameraBackwardOnDeceleration() const { return m_pushBackwardOnDeceleration; }
    // Sets the backward push on deceleration and the forward push alike.
    void SetPushCameraBackwardOnDeceleration(float push);

    cString Name;
    float HorizontalDelayOnCameraPlane = 6.0f;
    float VerticalDelayOnCameraPlane = 4.5f;
    float DelayAroundRollAxis = 0.1f;
    float DelayAroundPitchAxis = 0.1f;
    float DelayAroundYawAxis = 0.2f;
    float PushCameraBackwardOnAcceleration = 6.0f;
    float PushCameraForwardOnDeceleration = 5.0f;
    float DistanceForCloseCam = 20.0f;
    float DistanceForFarCam = 30.0f;
    float ShiftPlaneDownwardForCloseCam = 3.5f;
    float ShiftPlaneDownwardForFarCam = 5.0f;
    float ShakeStrength = 0.1f;
    float DefaultVerticalRotation = 0.5f;
    float CameraFOVAtDefaultSpeed = 1.2740903f;        // 73 degrees
    float FOVIncreaseAmountOnAcceleration = 0.2617994f;  // 15 degrees
    float FOVDecreaseAmountOnDeceleration = 0.0872665f;  // 5 degrees

private:
    float m_pushBackwardOnDeceleration = 5.0f;
};
