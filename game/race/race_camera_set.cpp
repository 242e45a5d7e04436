/*
 * Owns the race's camera controllers, one per id, and the views that read them through raw
 * pointers. File keeps a clone only when its id is new, AddView links a view to a controller
 * already filed, and FindController falls back to the first controller for an unknown id.
 */
#include "game/race/race_camera_set.h"

#include "game/race/follow_camera.h"
#include "game/race/path_camera.h"

#include <algorithm>

void RaceCameraSet::AddController(const FollowCamera& camera)
{
    File(kSinglePlayer, camera.Clone());
}

void RaceCameraSet::AddController(uint32_t id, const PathCamera& camera)
{
    File(id, camera.Clone());
}

void RaceCameraSet::File(uint32_t id, std::unique_ptr<CameraController> controller)
{
    const auto sameId = [id](const Controller& entry) { return entry.id == id; };
    // A duplicate id drops the new clone, which its unique_ptr then destroys; the first one filed
    // stays.
    if (std::ranges::none_of(m_controllers, sameId))
        m_controllers.push_back({id, std::move(controller)});
}

void RaceCameraSet::AddView(uint32_t viewId, uint32_t controllerId)
{
    if (FindView(viewId) != nullptr)
        return;
    const auto controller = std::ranges::find(m_controllers, controllerId, &Controller::id);
    if (controller != m_controllers.end())
        m_views.push_back({CameraState{}, viewId, controller->controller.get()});
}

CameraController* RaceCameraSet::FindController(uint32_t id) const
{
    if (m_controllers.empty())
        return nullptr;
    const auto found = std::ranges::find(m_controllers, id, &Controller::id);
    return (found != m_controllers.end() ? *found : m_controllers.front()).controller.get();
}

RaceCameraSet::View* RaceCameraSet::FindView(uint32_t id)
{
    const auto found = std::ranges::find(m_views, id, &View::id);
    return found != m_views.end() ? &*found : nullptr;
}

void RaceCameraSet::Clear()
{
    // Views go first since they point at the controllers destroyed next.
    m_views.clear();
    m_controllers.clear();
}
