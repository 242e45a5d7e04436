#pragma once
// CameraManager: the game system of the race cameras, the race camera set that the track's
// camera set-up fills and the graphic component system shows. It is also the receiver of the
// camera shake: while it lives, the shake summed each frame for the camera that the engine's
// camera manager drives is held there as that manager's shake level.

#include "engine/effects/camera_shake_sse.h"
#include "game/app/game_system_base.h"
#include "game/race/race_camera_set.h"

class CameraManager : public SingleGameSystem<CameraManager>, public RaceCameraSet, public cCameraShakeReceiver {
public:
    static constexpr const char* kName = "CameraManager";

    // Becomes the shake receiver.
    CameraManager();
    // Stops being the shake receiver.
    ~CameraManager() override;

    // The camera the engine's camera manager drives; null without a manager.
    cObject* DrivenCamera() const override;
    // The engine's camera manager holds the level as set; nothing without a manager.
    void HoldShake(float level) override;
};
