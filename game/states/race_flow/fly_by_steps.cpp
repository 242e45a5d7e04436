/*
 * Runs the fly-by: SplineCameraStep shows the SPLINE path camera each tick with a fade and its own
 * projection, and FlyByWaitStep holds the runner on the all-players-loaded sync point, then swaps
 * in the countdown runner. They share FlyByRunner's cameraReset flag, which the wait step sets at
 * the end and the spline step clears after restarting the path.
 */
#include "game/states/race_flow/fly_by_steps.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/scene/camera/three_d_camera.h"
#include "game/race/camera_manager.h"
#include "game/race/path_camera.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/session/peer_session.h"
#include "game/session/sync_point.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_control.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_loading_steps.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/states/race_flow/race_steps.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"

#include <cmath>
#include <numbers>

namespace {

// 16:9: the horizontal scale is the vertical one times 9/16.
constexpr float kAspectScale = 0.5625f;

}  // namespace

// Examples with n = 5 (last 4): t 0 gives 1, t 0.5 gives 0.5, t 2 gives 0, t 4.5 gives 0.5. The
// end check comes first, so for n of 2 or less it wins where both ranges overlap.
float FlyByFadeWeight(float t, int32_t n)
{
    const float last = float(n - 1);
    if (t >= last)
        return t - last;
    if (t <= 1.0f)
        return 1.0f - t;
    return 0.0f;
}

mat4x4 FlyByProjection(const mat4x4& projection, float& nearDistance, float& farDistance)
{
    // Inverts this function's own depth terms: with depth f/(f-n) and offset -nf/(f-n),
    // -offset/depth is n and offset/(1-depth) is f; n 1 and f 1000 give 1.001 and -1.001,
    // recovered as 1 and 1000.
    const float depth = projection.m[2][2];
    const float depthOffset = projection.m[2][3];
    if (depth != 0.0f && depth != 1.0f) {
        const float recoveredNear = -(depthOffset / depth);
        const float recoveredFar = depthOffset / (1.0f - depth);
        if (recoveredFar != recoveredNear) {
            nearDistance = recoveredNear;
            farDistance = recoveredFar;
        }
    }
    // 1/tan(22.5°) ≈ 2.414 scales a 45-degree vertical field; the horizontal scale becomes ≈
    // 1.358.
    const float h = 1.0f / std::tan(22.5f * std::numbers::pi_v<float> / 180.0f);
    mat4x4 result = {};
    result.m[0][0] = h * kAspectScale;
    result.m[1][1] = h;
    result.m[2][2] = farDistance / (farDistance - nearDistance);
    result.m[2][3] = -(nearDistance * farDistance) / (farDistance - nearDistance);
    result.m[3][2] = 1.0f;
    return result;
}

void SplineCameraStep::ShowSplineCamera()
{
    CameraManager* cameras = CameraManager::Instance();
    auto* spline = cameras != nullptr ? dynamic_cast<PathCamera*>(cameras->FindController(kSplineId)) : nullptr;
    const auto graphics = RaceSystem<GraphicComponentSystem>();
    if (spline == nullptr || cameras->FindView(kSplineId) == nullptr || graphics == nullptr)
        return;
    if (m_runner.cameraReset) {
        spline->Restart();
        m_runner.cameraReset = false;
    }
    graphics->currentView = kSplineId;
    graphics->RenderViewports();

    c3DCamera* camera = MainRaceCamera();
    if (camera == nullptr)
        return;
    // The position counts stretches: index 2 at time 0.5 of a stretch time 2 gives 2.25; a stretch
    // time of 0 gives the bare index rather than a division by 0.
    const float position = spline->StretchTime() > 0.0f ? float(spline->Index()) + spline->Time() / spline->StretchTime()
                                                        : float(spline->Index());
    SetMainCameraBlur(1.0f - FlyByFadeWeight(position, spline->Count()));
    // m_near and m_far persist between ticks, so a projection whose distances cannot be recovered
    // keeps the last ones used.
    camera->SetProjectionMatrix(FlyByProjection(camera->Projection(), m_near, m_far));
}

uint32_t SplineCameraStep::Execute()
{
    const bool firstRun = GetStatus() != kTaskDone;
    if (firstRun)
        StepPhysicsBeforeFirstFrame();
    ShowSplineCamera();
    if (const std::shared_ptr<PeerSession> session = CurrentRaceSession())
        session->GetSyncPoint(StringHash(kSyncAllPlayersLoaded));
    if (const auto graphics = RaceSystem<GraphicComponentSystem>())
        DrawRaceFrame(*graphics);
    if (firstRun)
        ShowCarsAfterFirstFrame();
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t FlyByWaitStep::Execute()
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr) {
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    // While any player waits at the sync point, the step hands it to PassSyncPoint and waits
    // another tick.
    if (!session->GetSyncPoint(StringHash(kSyncAllPlayersLoaded))->waiting_.empty()) {
        PassSyncPoint(*session, kSyncAllPlayersLoaded);
        return kTaskGoOn;
    }
    // An online race ends the fly-by at once, reading no input and not running the fly-by's time
    // down.
    bool skipped = PlaylistGameType() == kGameTypeOnline;
    if (!skipped) {
        const ControllerManager* controllers = GameControllers();
        const std::shared_ptr<InputContext> flyBy =
            controllers != nullptr ? controllers->FindContext(LeadControllerSlot(), input_name::kFlyByControl) : nullptr;
        if (flyBy != nullptr && WasActionPressed(*flyBy, input_name::kFlyByExit))
            skipped = true;
        else if (flyBy != nullptr && WasActionPressed(*flyBy, input_name::kPause))
            m_state.PushPauseSubState();
        m_runner.flyByTimeLeft -= StateFrameTime();
    }
    if (!skipped)
        return kTaskGoOn;
    // cameraReset makes the spline restart the next time SplineCameraStep shows it.
    m_runner.cameraReset = true;
    m_state.GetRaceData()->flyByRunning = 0;
    m_state.PopTaskList();
    PushCountdownRunner(m_state);
    return kTaskStop;
}
