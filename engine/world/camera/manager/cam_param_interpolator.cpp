/*
 * Advances the linear blend weight of cCamParamInterpolator by one step and ends the blend when
 * that step reaches the window's end.
 */
#include "engine/world/camera/manager/cam_param_interpolator.h"

#include "engine/core/app/scheduler.h"
#include "engine/world/camera/manager/camera_manager.h"

BRISOLT_REGISTER_CLASS(cCamParamInterpolator);

void cCamParamInterpolator::Update(float timeStep)
{
    // Example: window 0 to 1, values 0 to 1, elapsed 0.5, step 0.6. CurrentValue becomes 0.5, and
    // since 1.1 is not below 1 the blend finishes and CurrentValue ends at 0.
    CurrentValue = (ElapsedTime - WindowStart) / WindowLength * (ToValue - FromValue) + FromValue;
    if (ElapsedTime + timeStep < WindowStart + WindowLength) {
        ElapsedTime += timeStep;
        return;
    }
    if (cScheduler* scheduler = cScheduler::Instance()) {
        scheduler->RemoveOwner(this);
    }
    if (cCameraManager* manager = cCameraManager::Current()) {
        manager->SetCurrentMover(cCameraManager::MoverOf(manager->NextMover));
        manager->ClearNextMover();
    }
    CurrentValue = 0.0f;
}
