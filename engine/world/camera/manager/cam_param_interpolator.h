#pragma once
// cCamParamInterpolator: a value that runs linearly from FromValue to ToValue over a time window,
// the camera manager's blend weight. Whoever starts a blend sets the window and schedules Update
// as a periodic call owned by the interpolator; when the window ends, Update cancels its calls,
// hands the camera to the manager's next mover and drops the value back to 0.

#include "engine/core/object/object.h"

class cCamParamInterpolator : public cObject {
    BRISOLT_CLASS(cCamParamInterpolator, cObject);

public:
    // CurrentValue is the value at the elapsed time before this step; the step that reaches the
    // window's end finishes the blend instead of advancing the time.
    virtual void Update(float timeStep);

    float ElapsedTime = 0.0f;
    float WindowStart = 0.0f;
    float WindowLength = 0.0f;
    float FromValue = 0.0f;
    float ToValue = 0.0f;
    float CurrentValue = 0.0f;
};
