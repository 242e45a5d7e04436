#pragma once
// CameraController: a race camera that writes a camera state once per frame. It keeps a weak
// link to the scene object it looks at; the link unlinks itself when the controller goes.

#include "engine/core/object/weak_ptr.h"
#include "game/race/camera_state.h"

#include <memory>

class CameraController {
public:
    virtual ~CameraController() = default;
    virtual void Update(CameraState& out) = 0;
    // A copy of the controller, which the race camera set files.
    virtual std::unique_ptr<CameraController> Clone() const = 0;

    const cWPtr& Subject() const { return m_subject; }

protected:
    // The frame time of the GameSystem, the controllers' dt; 0 without one.
    static float FrameTime();

    CameraController() = default;
    CameraController(const CameraController&) = default;
    CameraController& operator=(const CameraController&) = delete;

    cWPtr m_subject;
};
