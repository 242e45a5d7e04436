#pragma once
// FollowCamera: the race camera that chases a local player's car. Its field of view widens with
// the car's speed through a per-frame filter, its heading turns towards the car's within a speed
// and an acceleration limit, and once the race AI has taken the car over at the end of its race
// its tuning blends into the finish set over the transition time (smoothstep). A player without
// a car keeps showing its last camera.
//
// The cars are found through the car lookup, which the race's entity database provides
// (game/app); without one no car is found.

#include "game/race/camera_controller.h"

#include <cstdint>
#include <memory>

class cObject;
struct CarBody;

class FollowCamera : public CameraController {
public:
    static constexpr int32_t kPlayers = 4;

    // A player's car: its body and the scene object the camera looks at.
    struct Car {
        CarBody* body = nullptr;
        cObject* sceneObject = nullptr;
    };
    // The car whose key is the player key; a null body when there is none.
    using CarLookup = Car (*)(uint32_t playerKey);
    static void SetCarLookup(CarLookup lookup) { s_carLookup = lookup; }

    // The tuning that the update copies from cCameraParameters; angles in radians.
    struct Tuning {
        float fovMin = 45.0f;
        float fovMax = 90.0f;
        float fovSpeedRange = 32.0f;
        float height = 16.0f;
        float distance = 12.0f;
        float turnMaxSpeed = 2.0f;
        float turnAccel = 2.0f;
        float splitScreenFovMultiplier = 0.75f;
        float directionOffset = 0.0f;
    };

    explicit FollowCamera(int32_t playerIndex = 0) : m_playerIndex(playerIndex) {}

    void Update(CameraState& out) override;
    std::unique_ptr<CameraController> Clone() const override { return std::make_unique<FollowCamera>(*this); }

    // Copies the tuning from cCameraParameters (the defaults without one), blended towards the
    // finish set; starts the car's finish transition on the first call after the AI took it over.
    // The time is the scheduler's game time in seconds unless given.
    void BlendParameters(CarBody& car);
    void BlendParameters(CarBody& car, float now);
    // Follows the car: the camera state of one frame of dt seconds.
    void Follow(const CarBody& car, float dt, CameraState& out);

    int32_t PlayerIndex() const { return m_playerIndex; }
    const Tuning& GetTuning() const { return m_tuning; }
    bool AlternateView() const { return m_alternateView; }
    float Heading() const { return m_heading; }
    float AngularVelocity() const { return m_angularVelocity; }
    float Fov() const { return m_fov; }
    const CameraState& SavedState(int32_t playerIndex) const { return m_saved[playerIndex]; }

private:
    static inline CarLookup s_carLookup = nullptr;

    int32_t m_playerIndex;
    Tuning m_tuning;
    bool m_alternateView = false;
    bool m_firstUpdate = true;
    float m_heading = 0.0f;
    float m_angularVelocity = 0.0f;
    float m_fov = 0.0f;
    float m_alternateHeading = 0.0f;
    CameraState m_saved[kPlayers];
};

// Brings an angle into [-pi, pi]: the remainder by 2 pi with one correction of 2 pi.
float WrapAngle(float angle);

// Turns heading towards goal: the angular velocity moves by at most accel x dt towards the speed
// from which the camera can still stop at the goal, limited to maxSpeed; the heading itself is
// not wrapped.
void TurnTowards(float& heading, float& angularVelocity, float goal, float maxSpeed, float accel, float dt);
