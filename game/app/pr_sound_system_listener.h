#pragma once
// cPRSoundSystemListener: the game's 3D listeners for the sound system, one per split-screen view
// (one without split-screen). Each sits at its view's camera (the main camera without
// split-screen) or, in car mode, on the car its player's race camera follows, raised by
// ListenerCarPositionVerticalOffset. Car mode: the game's ListenerCarPositionEnabled while the race
// phase runs. Velocity is always 0. `Offset` is kept for the editor; the placement does not read
// it. Main thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/sound/sound_objects.h"

#include <cstdint>

// What the placement reads, gathered from the main target, the game and the race cameras.
struct cListenerViews {
    static constexpr int32_t kMaxViews = 4;

    bool splitScreen = false;
    int32_t viewCount = 1;
    const mat4x3* viewCameras[kMaxViews] = {};   // each view's camera matrix, null without one
    const mat4x3* mainCamera = nullptr;
    bool carMode = false;
    float carOffset = 0.0f;
    // The car each player's race camera follows: the "SINGLE_PLAYER" camera's for player 1, the
    // game's follow cameras' for players 2 to 4.
    const mat4x3* cars[kMaxViews] = {};
};

// 1 without split-screen, else the number of views.
int32_t ListenerCount(const cListenerViews& views);
// The listener's matrix; false when there is nothing to place it at.
bool PlaceListener(const cListenerViews& views, int32_t index, mat4x3& matrix);

class cPRSoundSystemListener : public cSoundSystemListener {
    BRISOLT_CLASS(cPRSoundSystemListener, cSoundSystemListener);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t GetListenerCount() override;
    bool GetListener(int32_t index, mat4x3& transform, float3& velocity) override;

    float Offset = 1.0f;

private:
    // Reads the views of the running game.
    static cListenerViews CurrentViews();
};
