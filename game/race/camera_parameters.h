#pragma once
// cCameraParameters: the race cameras' tuning server of the stub content, one instance. The
// follow camera copies its values at every update, blended from the normal set towards the
// finish set once the race AI has taken the car over at the end of its race.
//
// The alternate-view switch of local player 0 is the server's own byte; those of players 1 to 3
// are elements 1 to 3 of a global array of four (element 0 is not read by the follow cameras).

#include "engine/core/math/vector.h"
#include "engine/core/object/stub_content.h"

#include <cstdint>

class cCameraParameters : public cStubContent {
    BRISOLT_CLASS(cCameraParameters, cStubContent);

public:
    static constexpr int32_t kPlayers = 4;

    static void DeclareProperties(cClassRecord& record);

    // The constructor makes the object the instance; the destructor clears it.
    cCameraParameters();
    ~cCameraParameters() override;
    // Null while none exists.
    static cCameraParameters* Instance() { return s_instance; }

    // The alternate-view switches of local players 0 to 3.
    static bool* AlternateViewSwitches() { return s_alternateViewSwitches; }

    // One tuning set: horizontal fov range (degrees), its two-viewport multiplier, the speed at
    // which the fov reaches its maximum (m/s), the camera's offset above and behind the car
    // (metres), the turn limits (rad/s, rad/s²) and the direction offset (degrees).
    float2 FOVRange = {45.0f, 90.0f};
    float SplitScreen2FOVMultiplier = 0.75f;
    float FOVSpeedRange = 32.0f;
    float CameraHeight = 16.0f;
    float CameraHorizontalDistance = 12.0f;
    float TurnMaxSpeed = 2.0f;
    float TurnAccel = 2.0f;
    float DirectionOffset = 0.0f;
    float2 FinishFOVRange = {45.0f, 90.0f};
    float FinishSplitScreen2FOVMultiplier = 0.75f;
    float FinishFOVSpeedRange = 32.0f;
    float FinishCameraHeight = 16.0f;
    float FinishCameraHorizontalDistance = 12.0f;
    float FinishTurnMaxSpeed = 2.0f;
    float FinishTurnAccel = 2.0f;
    float FinishDirectionOffset = 180.0f;
    float CameraTransitionTime = 2.0f;   // seconds of the blend into the finish set

    bool alternateViewPlayer0 = false;

private:
    static inline cCameraParameters* s_instance = nullptr;
    static inline bool s_alternateViewSwitches[kPlayers] = {};
};
