#pragma once
// The two concrete camera interpolators. Each moves a quantity by a factor k of the remaining
// difference per call, without clamping (a factor above 1 overshoots):
// - cFixedCamInt: k = 3 x time step, so 1/30 s covers 0.1 of the difference; angles are plain
//   numbers.
// - cBasicPCCamInt: k = Proportion whatever the time step; angles go the shorter way round the
//   circle and stay within one turn of where they were.
// Rotations of both follow InterpolateRotation.

#include "engine/world/camera/camera_interpolator.h"

class cFixedCamInt : public cCameraInterpolator {
    BRISOLT_CLASS(cFixedCamInt, cCameraInterpolator);

public:
    void InterpolateOrientation(quaternion& rotation, const quaternion& target, float timeStep) override;
    void InterpolatePoint(float3& point, const float3& target, float timeStep) override;
    void InterpolateAngle(float& angle, float target, float timeStep) override;
    void InterpolateValue(float& value, float target, float timeStep) override;
};

class cBasicPCCamInt : public cCameraInterpolator {
    BRISOLT_CLASS(cBasicPCCamInt, cCameraInterpolator);

public:
    static void DeclareProperties(cClassRecord& record);

    void InterpolateOrientation(quaternion& rotation, const quaternion& target, float timeStep) override;
    void InterpolatePoint(float3& point, const float3& target, float timeStep) override;
    void InterpolateAngle(float& angle, float target, float timeStep) override;
    void InterpolateValue(float& value, float target, float timeStep) override;

    float Proportion = 0.1f;    // fraction of the remaining difference covered by one call
};

// Spherical interpolation of `rotation` towards `target` by the factor k, on the four floats as
// they are (no renormalisation); a target in the opposite hemisphere is taken negated, so the
// way is the shorter one. Nearly equal rotations blend linearly.
void InterpolateRotation(quaternion& rotation, const quaternion& target, float k);
