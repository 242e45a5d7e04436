#pragma once
// The steps of the fly-by runner: the camera flies along the track's "SPLINE" path while every
// machine finishes loading; then the player skips the fly-by and the countdown runner takes over.
// Main thread only.

#include "engine/core/math/mat4x4.h"
#include "game/ui/state/task.h"

#include <cstdint>

class FlyByRunner;
class GameState;

// The fade of the fly-by at its spline position t (in stretches) along n stretches: rising from
// 0 over the last stretch, falling to 0 over the first, 0 between.
float FlyByFadeWeight(float t, int32_t n);

// The perspective projection of the fly-by: a vertical field of view of 45 degrees on a 16:9
// view, w taken from z, over the near and far distances recovered from `projection`; where a
// divisor of that recovery or of the new depth terms is 0, `nearDistance` and `farDistance`
// keep their values. Both are updated to the distances used.
mat4x4 FlyByProjection(const mat4x4& projection, float& nearDistance, float& farDistance);

// Every tick: on the first the physics steps once; the "SPLINE" camera (restarted while the
// runner asks for it) drives the race view, faded at both ends of its path, with the fly-by's
// projection; the session's "SYNC_ALL_PLAYERS_LOADED" exists; the frame is drawn; on the first
// tick the cars' wheels and lights follow their bodies. Done, every tick.
class SplineCameraStep : public Task {
public:
    explicit SplineCameraStep(FlyByRunner& runner) : m_runner(runner) {}
    uint32_t Execute() override;

private:
    void ShowSplineCamera();

    FlyByRunner& m_runner;
    float m_near = 1.0f;
    float m_far = 1000.0f;
};

// Waits while any player has not loaded (the host passes "SYNC_ALL_PLAYERS_LOADED" once every
// player waits there); then an online race goes on at once, and otherwise the active
// controller's FLY_BY_EXIT ends the fly-by and its PAUSE pauses it, while the fly-by's time
// runs down. The end: the countdown runner replaces the fly-by runner, whose camera is to
// restart, and the race data's flyByRunning is cleared. Without a session the race is left for
// FrontendState, an online race telling its player why (LeaveRaceWithoutSession).
class FlyByWaitStep : public Task {
public:
    FlyByWaitStep(FlyByRunner& runner, GameState& state) : m_runner(runner), m_state(state) {}
    uint32_t Execute() override;

private:
    FlyByRunner& m_runner;
    GameState& m_state;
};
