/*
 * Fills a race camera set from named race graphs that the caller supplies: first the follow
 * camera, then the countdown cameras, then the fly-by. Each path camera is added as a controller
 * under the hash of its id, and a view of that same id is added next. A camera whose graphs lack
 * the points it needs is skipped whole, so no camera is added half built.
 */
#include "game/race/build_race_cameras.h"

#include "engine/core/app/stub.h"
#include "engine/platform/string_hash.h"
#include "game/race/follow_camera.h"
#include "game/race/path_camera.h"
#include "game/race/race_camera_curves.h"
#include "game/race/race_camera_set.h"

#include <memory>

namespace {

constexpr float kCountdownDuration = 2.0f;
constexpr float kFlyByDuration = 30.0f;
constexpr int kFlyByStretches = 3;

struct CountdownCamera {
    const char* id;
    const char* positionGraph;
    const char* lookAtGraph;
};

// These are the start-1 countdown cameras. They are added in this order, forward and then reverse.
constexpr CountdownCamera kStartCamera1[] = {
    {"COUNT_DOWN_3_FORWARD_CAMERA", "camera_countdown_forward_3_position", "camera_countdown_forward_3_lookat"},
    {"COUNT_DOWN_3_REVERSE_CAMERA", "camera_countdown_reverse_3_position", "camera_countdown_reverse_3_lookat"},
};
constexpr CountdownCamera kStartCamera2[] = {
    {"COUNT_DOWN_2_CAMERA", "camera_countdown_2_position", "camera_countdown_2_lookat"},
};

// Builds a straight segment from the first point to the second. It checks no bounds, so every
// caller must pass at least two points.
std::shared_ptr<const Spline> FirstSegment(const std::vector<float3>& points)
{
    return std::make_shared<LinearSegment>(points[0], points[1]);
}

void AddCountdownCamera(RaceCameraSet& cameras, const RaceGraphPoints& graphs, const CountdownCamera& camera)
{
    const std::vector<float3>& position = graphs(camera.positionGraph);
    const std::vector<float3>& lookAt = graphs(camera.lookAtGraph);
    // If either graph has fewer than two points, this camera is skipped, so FirstSegment never
    // reads past the end of a list.
    if (position.size() < 2 || lookAt.size() < 2)
        return;
    const uint32_t id = StringHash(camera.id);
    cameras.AddController(id, PathCamera(kCountdownDuration, true, {FirstSegment(position)}, {FirstSegment(lookAt)}));
    cameras.AddView(id, id);
}

void AddFlyBy(RaceCameraSet& cameras, const RaceGraphPoints& graphs)
{
    PathCamera::Splines positions;
    PathCamera::Splines targets;
    // The prefix names each stretch's graphs. For example, stretch 2 reads
    // camera_flyby_02_position and camera_flyby_02_lookat.
    for (int stretch = 1; stretch <= kFlyByStretches; ++stretch) {
        const std::string prefix = "camera_flyby_0" + std::to_string(stretch);
        const std::vector<float3>& position = graphs(prefix + "_position");
        const std::vector<float3>& lookAt = graphs(prefix + "_lookat");
        // One empty graph abandons the whole fly-by, and the curves already built go out of scope
        // with the local lists.
        if (position.empty() || lookAt.empty())
            return;
        positions.push_back(std::make_shared<BezierCurve>(&position));
        targets.push_back(std::make_shared<BezierCurve>(&lookAt));
    }
    const uint32_t id = StringHash("SPLINE");
    cameras.AddController(id, PathCamera(kFlyByDuration, false, std::move(positions), std::move(targets)));
    cameras.AddView(id, id);
}

}  // namespace

bool BuildRaceCameras(RaceCameraSet& cameras, const RaceGraphPoints& graphs)
{
    // This check runs before any Add call, so the set is left untouched while the application is
    // quitting.
    if (const cStub* stub = cStub::Instance(); stub != nullptr && stub->IsQuitRequested())
        return false;
    // The four camera kinds in order: single player, multi player (nothing), start 1, start 2.
    cameras.AddController(FollowCamera());
    cameras.AddView(RaceCameraSet::kSinglePlayer, RaceCameraSet::kSinglePlayer);
    for (const CountdownCamera& camera : kStartCamera1)
        AddCountdownCamera(cameras, graphs, camera);
    for (const CountdownCamera& camera : kStartCamera2)
        AddCountdownCamera(cameras, graphs, camera);
    AddFlyBy(cameras, graphs);
    return true;
}
