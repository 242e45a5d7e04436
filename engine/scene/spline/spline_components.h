#pragma once
// The components of splines and of their nodes: what a spline is for (a plane path or a camera
// path) and the per-node data of that use.

#include "engine/core/math/mat4x3.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

// The default time frame of new plane path nodes, 1.0 at start; the quick-time-event level
// editor sets it.
float DefaultTimeForNewNode();
void SetDefaultTimeForNewNode(float time);

class c3dSplineComponent : public cObject {
    BRISOLT_CLASS(c3dSplineComponent, cObject);
};

class cPlaneSplineComponent : public c3dSplineComponent {
    BRISOLT_CLASS(cPlaneSplineComponent, c3dSplineComponent);
};

class cCameraSplineComponent : public c3dSplineComponent {
    BRISOLT_CLASS(cCameraSplineComponent, c3dSplineComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    float CameraFOV = 0.0f;
};

class c3dSplineNodeComponent : public cObject {
    BRISOLT_CLASS(c3dSplineNodeComponent, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cWPtr Owner;    // the node that holds the component
};

class cPlaneSplineNodeComponent : public c3dSplineNodeComponent {
    BRISOLT_CLASS(cPlaneSplineNodeComponent, c3dSplineNodeComponent);

public:
    static constexpr float kDefaultTimeFrame = -1.0f;

    static void DeclareProperties(cClassRecord& record);
    // A time frame of exactly -1 becomes the current default time frame for new nodes.
    void Init() override;

    bool EnabledControlPoint = false;
    float TimeFrameLength = kDefaultTimeFrame;
    int32_t NrOfInputs = 1;
    mat4x3 RotateMatrix = kMat4x3Identity;
};

class cCameraSplineNodeComponent : public c3dSplineNodeComponent {
    BRISOLT_CLASS(cCameraSplineNodeComponent, c3dSplineNodeComponent);
};
