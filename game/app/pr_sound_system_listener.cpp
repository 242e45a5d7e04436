/*
 * Places the game's sound listeners. CurrentViews gathers a cListenerViews snapshot of camera
 * matrices and followed-car matrices from the main target, the game and the camera manager.
 * ListenerCount and PlaceListener turn that snapshot into a listener count and a matrix for each
 * index. GetListenerCount and GetListener rebuild the snapshot on every call, so nothing is kept
 * between calls. The two free functions read only the struct, so they can be called with
 * hand-filled views.
 */
#include "game/app/pr_sound_system_listener.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/world/entity/entity.h"
#include "game/app/pr_game.h"
#include "game/race/camera_manager.h"
#include "game/race/follow_camera.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cPRSoundSystemListener);

namespace {

// Null for no object or one that is not a c3DCamera; otherwise the address of the camera's world
// matrix.
const mat4x3* CameraMatrix(cObject* camera)
{
    return camera != nullptr && camera->IsA(c3DCamera::Class()) ? &static_cast<c3DCamera*>(camera)->WorldMatrix() : nullptr;
}

// The world matrix of the entity the controller follows; null for no controller, no subject, or a
// subject that is not a cEntity.
const mat4x3* FollowedCar(const CameraController* camera)
{
    cObject* subject = camera != nullptr ? camera->Subject().Get() : nullptr;
    return subject != nullptr && subject->IsA(cEntity::Class()) ? &static_cast<cEntity*>(subject)->GetWorldMatrix() : nullptr;
}

}  // namespace

int32_t ListenerCount(const cListenerViews& views)
{
    // Without split-screen there is one listener; with it, the view count clamped to 0..kMaxViews,
    // so 6 gives 4 and -1 gives 0.
    return views.splitScreen ? std::clamp(views.viewCount, 0, cListenerViews::kMaxViews) : 1;
}

bool PlaceListener(const cListenerViews& views, int32_t index, mat4x3& matrix)
{
    // An index inside the split-screen views uses its own slot; any other index, or no
    // split-screen, falls back to cars[0] or the main camera. E.g. with 2 views, index 1 takes
    // cars[1] or viewCameras[1], and index 3 takes cars[0] or mainCamera.
    const bool ownView = views.splitScreen && index >= 0 && index < ListenerCount(views);
    const mat4x3* placed = nullptr;
    if (views.carMode) {
        placed = views.cars[ownView ? index : 0];
    } else {
        placed = ownView ? views.viewCameras[index] : views.mainCamera;
    }
    if (placed == nullptr) {
        return false;
    }
    matrix = *placed;
    if (views.carMode) {
        // m[1][3] is the translation's y, so only the copy is raised by carOffset: a car at y 1
        // with offset 2 gives y 3.
        matrix.m[1][3] += views.carOffset;
    }
    return true;
}

void cPRSoundSystemListener::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Offset", &cPRSoundSystemListener::Offset).Help("from 0 Camera to 1 Plane");
}

cListenerViews cPRSoundSystemListener::CurrentViews()
{
    cListenerViews views;
    // Without a main target the views stay at one view with no cameras.
    if (cMainTarget* target = cMainTarget::Instance()) {
        views.splitScreen = target->SplitScreenFlag != 0;
        views.viewCount = target->ViewCount;
        for (int32_t view = 0; view < cListenerViews::kMaxViews; ++view) {
            views.viewCameras[view] = CameraMatrix(target->PlayerCameras[view].Get());
        }
        views.mainCamera = CameraMatrix(target->GameCamera());
    }
    const cPRGame* game = cPRGame::Instance();
    // Car mode needs the game, its ListenerCarPositionEnabled flag and a nonzero RacePhase;
    // otherwise the car slots stay null.
    views.carMode = game != nullptr && game->ListenerCarPositionEnabled && game->RacePhase;
    if (views.carMode) {
        views.carOffset = game->ListenerCarPositionVerticalOffset;
        if (const CameraManager* cameras = CameraManager::Instance()) {
            // Player 1's car comes from the single-player race camera; players 2 to 4 come from
            // the game's follow cameras for views 1 to 3.
            views.cars[0] = FollowedCar(cameras->FindController(RaceCameraSet::kSinglePlayer));
        }
        for (int32_t view = 1; view < cListenerViews::kMaxViews; ++view) {
            views.cars[view] = FollowedCar(game->GetFollowCamera(view));
        }
    }
    return views;
}

int32_t cPRSoundSystemListener::GetListenerCount()
{
    return ListenerCount(CurrentViews());
}

bool cPRSoundSystemListener::GetListener(int32_t index, mat4x3& transform, float3& velocity)
{
    // Velocity is zeroed before placing, so callers get zero even when no placement is found.
    velocity = float3{};
    return PlaceListener(CurrentViews(), index, transform);
}
