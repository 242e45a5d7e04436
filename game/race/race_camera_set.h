#pragma once
// RaceCameraSet: the race's camera controllers and the views they feed, each known by the string
// id of a name ("SINGLE_PLAYER", "COUNT_DOWN_2_CAMERA", "SPLINE" and so on). The track's camera
// set-up files them; the graphic component system runs every view's controller each frame and
// shows one view. Clearing destroys every controller. Main thread only.

#include "game/ui/base/game_names.h"
#include "game/race/camera_controller.h"

#include <cstdint>
#include <memory>
#include <vector>

class FollowCamera;
class PathCamera;

class RaceCameraSet {
public:
    static constexpr uint32_t kSinglePlayer = kSinglePlayerId;

    struct Controller {
        uint32_t id;
        std::unique_ptr<CameraController> controller;
    };
    struct View {
        CameraState state;
        uint32_t id;
        CameraController* controller;
    };

    RaceCameraSet() = default;
    virtual ~RaceCameraSet() { Clear(); }
    RaceCameraSet(const RaceCameraSet&) = delete;
    RaceCameraSet& operator=(const RaceCameraSet&) = delete;

    // Files a copy of the follow camera under "SINGLE_PLAYER", or of the path camera under the id,
    // unless a controller has that id.
    void AddController(const FollowCamera& camera);
    void AddController(uint32_t id, const PathCamera& camera);
    // Appends a view {default state, view id, the controller of the id} unless a view has the id;
    // nothing when no controller has the id.
    void AddView(uint32_t viewId, uint32_t controllerId);
    // The controller of the id, else the first one; null in an empty set.
    CameraController* FindController(uint32_t id) const;
    // The view of the id; null when none has it.
    View* FindView(uint32_t id);
    // Destroys every controller and empties the lists.
    void Clear();

    const std::vector<Controller>& Controllers() const { return m_controllers; }
    std::vector<View>& Views() { return m_views; }
    const std::vector<View>& Views() const { return m_views; }

private:
    void File(uint32_t id, std::unique_ptr<CameraController> controller);

    std::vector<Controller> m_controllers;
    std::vector<View> m_views;
};
