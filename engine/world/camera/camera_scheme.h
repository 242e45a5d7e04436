#pragma once
// cCameraScheme: a named, authored set of chase-camera parameters for following a fast vehicle,
// with its drift, tracking and duck settings embedded. Reflected data only: created, loaded,
// saved and edited through the object model. Eight properties announce a change: their setters
// store the value, then send {cCameraScheme, 0} with the scheme as sender.

#include "engine/core/math/spline_array.h"
#include "engine/core/text/string.h"
#include "engine/world/camera/camera_scheme_settings.h"

class cCameraScheme : public cObject {
    BRISOLT_CLASS(cCameraScheme, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    cCameraScheme();

    // The properties with a change notice.
    float GetHorizontalDelayOnCameraPlane() const { return m_horizontalDelayOnCameraPlane; }
    void SetHorizontalDelayOnCameraPlane(float delay) { StoreAndNotify(m_horizontalDelayOnCameraPlane, delay); }
    float GetVerticalDelayOnCameraPlane() const { return m_verticalDelayOnCameraPlane; }
    void SetVerticalDelayOnCameraPlane(float delay) { StoreAndNotify(m_verticalDelayOnCameraPlane, delay); }
    float GetDelayAroundRollAxis() const { return m_delayAroundRollAxis; }
    void SetDelayAroundRollAxis(float delay) { StoreAndNotify(m_delayAroundRollAxis, delay); }
    float GetDelayAroundPitchAxis() const { return m_delayAroundPitchAxis; }
    void SetDelayAroundPitchAxis(float delay) { StoreAndNotify(m_delayAroundPitchAxis, delay); }
    float GetDelayAroundYawAxis() const { return m_delayAroundYawAxis; }
    void SetDelayAroundYawAxis(float delay) { StoreAndNotify(m_delayAroundYawAxis, delay); }
    float GetFOVIncreaseAmountOnAcceleration() const { return m_fovIncreaseAmountOnAcceleration; }
    void SetFOVIncreaseAmountOnAcceleration(float amount) { StoreAndNotify(m_fovIncreaseAmountOnAcceleration, amount); }
    float GetFOVDecreaseAmountOnDeceleration() const { return m_fovDecreaseAmountOnDeceleration; }
    void SetFOVDecreaseAmountOnDeceleration(float amount) { StoreAndNotify(m_fovDecreaseAmountOnDeceleration, amount); }
    float GetNodDelay() const { return m_nodDelay; }
    void SetNodDelay(float delay) { StoreAndNotify(m_nodDelay, delay); }

    cString Name;
    cDriftCameraSettings Drift;
    cTrackingCameraSettings Tracking;
    cCameraDuckSettings Duck;
    float PushCameraBackwardOnAcceleration = 6.0f;
    float MaxPushBack = 50.0f;
    float PushCameraForwardOnDeceleration = 5.0f;
    float DistanceForCloseCam = 20.0f;
    float DistanceForFarCam = 30.0f;
    float ShiftPlaneDownwardForCloseCam = 3.5f;
    float ShiftPlaneDownwardForFarCam = 5.0f;
    float HiSpeedShakeStrength = 0.08f;
    float ExtraShakeOnBoostMultiplier = 0.5f;
    float DefaultVerticalRotation = 0.5f;
    float CameraFOVAtDefaultSpeed = 1.2740903f;                 // 73 degrees
    float MaxFOVValue = 2.4434609f;                             // 140 degrees
    float AmountOfAngleDecreaseOnAcceleration = 0.0034906585f;  // 0.2 degrees per metre
    float MaxRotate = 0.17453292f;                              // 10 degrees
    float LagOnAccelerate = 2.5f;
    float LagOnDecelerate = 0.7f;
    float NodMultiplier = 0.1f;
    float MaxAccelerationProvidedForCamera = 2.0f;
    float BoostOverlapAlphaPercentPerSpeed = 0.02f;
    float HighSpeedOverlapAlphaPercent = 0.5f;
    float DistanceIncreaseValWhenLookingBackward = 3.0f;
    float Boost_FOVAcceleration = 0.2f;
    float Boost_FOVDeceleration = 0.2f;
    float Boost_FOVMaxValue = 20.0f;
    cSplineArrayFloat DistanceAtFOV;     // camera distance over the field of view in degrees
    cSplineArrayFloat CamUpwardAtFOV;    // camera height over the field of view in degrees

private:
    void StoreAndNotify(float& member, float value);

    float m_horizontalDelayOnCameraPlane = 6.0f;
    float m_verticalDelayOnCameraPlane = 4.5f;
    float m_delayAroundRollAxis = 0.1f;
    float m_delayAroundPitchAxis = 0.1f;
    float m_delayAroundYawAxis = 0.2f;
    float m_fovIncreaseAmountOnAcceleration = 0.2617994f;   // 15 degrees
    float m_fovDecreaseAmountOnDeceleration = 0.0872665f;   // 5 degrees
    float m_nodDelay = 0.2f;
};
