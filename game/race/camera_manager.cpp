#include "game/race/camera_manager.h"

#include "engine/world/camera/manager/camera_manager.h"

CameraManager::CameraManager()
{
    cCameraShakeSSE::SetReceiver(this);
}

CameraManager::~CameraManager()
{
    if (cCameraShakeSSE::Receiver() == this) {
        cCameraShakeSSE::SetReceiver(nullptr);
    }
}

cObject* CameraManager::DrivenCamera() const
{
    const cCameraManager* manager = cCameraManager::Current();
    return manager != nullptr ? manager->Camera.Get() : nullptr;
}

void CameraManager::HoldShake(float level)
{
    if (cCameraManager* manager = cCameraManager::Current()) {
        manager->ShakeLevel = level;
        manager->ShakeMode = cCameraManager::kShakeHold;
    }
}
