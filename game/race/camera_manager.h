#pragma once
// CameraManager: the game system of the race cameras, the race camera set that the track's
// camera set-up fills and the graphic component system shows. It is also the receiver of the
// camera shake: while it lives, the shake summed each frame for the driven camera is held. When
// the engine's camera manager exists, that manager drives the camera and holds the level as its
// shake level; otherwise the driven camera is the race's drawn one, the main target's first
// player camera, and the level is held here to shake the view drawn through it.

#include "engine/effects/camera_shake_sse.h"
#include "game/app/game_system_base.h"
#include "game/race/race_camera_set.h"

#include <cstdint>

class CameraManager : public SingleGameSystem<CameraManager>, public RaceCameraSet, public cCameraShakeReceiver {
public:
    static constexpr const char* kName = "CameraManager";

    // Becomes the shake receiver.
    CameraManager();
    // Stops being the shake receiver.
    ~CameraManager() override;

    // The camera the engine's camera manager drives; without a manager the main target's first
    // player camera; null without either.
    cObject* DrivenCamera() const override;
    // The engine's camera manager holds the level as set; without a manager it is held here.
    void HoldShake(float level) override;

    // The level held for the race's drawn camera.
    float ShakeLevel() const { return m_shakeLevel; }
    // Moves the state, the view about to be drawn through the driven camera, by the held level's
    // offset for the next drawn frame. The run report names each shake as it starts: "race
    // camera shake <level>".
    void ShakeView(CameraState& state);

private:
    float m_shakeLevel = 0.0f;
    uint32_t m_shakeFrame = 0;
    bool m_shaking = false;
};
