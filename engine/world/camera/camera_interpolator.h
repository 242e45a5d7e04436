#pragma once
// cCameraInterpolator: moves one camera quantity towards its target over a time step. Each
// operation writes its first argument in place; the base leaves all four unchanged, concrete
// interpolators implement the quantities they follow.

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

class cCameraInterpolator : public cObject {
    BRISOLT_CLASS(cCameraInterpolator, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual void InterpolateOrientation(quaternion& rotation, const quaternion& target, float timeStep);
    virtual void InterpolatePoint(float3& point, const float3& target, float timeStep);
    virtual void InterpolateAngle(float& angle, float target, float timeStep);
    virtual void InterpolateValue(float& value, float target, float timeStep);

    cWPtr Owner;    // the object that holds this interpolator
};
