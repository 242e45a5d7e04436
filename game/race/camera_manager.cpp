/*
 * For its lifetime, the race camera system is the shake receiver. It passes a held shake level to
 * the engine's camera manager when one exists. Otherwise it stores the level and later uses it to
 * offset the view drawn through the main target's camera.
 */
#include "game/race/camera_manager.h"

#include "engine/platform/main_target/main_target.h"
#include "engine/world/camera/manager/camera_manager.h"
#include "game/race/camera_shake_offset.h"
#include "game/ui/state/run_report.h"

CameraManager::CameraManager()
{
    cCameraShakeSSE::SetReceiver(this);
}

CameraManager::~CameraManager()
{
    // The receiver is cleared only if it is still this object, so a receiver set later by another
    // object is kept.
    if (cCameraShakeSSE::Receiver() == this) {
        cCameraShakeSSE::SetReceiver(nullptr);
    }
}

cObject* CameraManager::DrivenCamera() const
{
    if (const cCameraManager* manager = cCameraManager::Current())
        return manager->Camera.Get();
    const cMainTarget* target = cMainTarget::Instance();
    return target != nullptr ? target->PlayerCameras[0].Get() : nullptr;
}

void CameraManager::HoldShake(float level)
{
    if (cCameraManager* manager = cCameraManager::Current()) {
        manager->ShakeLevel = level;
        manager->ShakeMode = cCameraManager::kShakeHold;
        return;
    }
    m_shakeLevel = level;
}

void CameraManager::ShakeView(CameraState& state)
{
    const bool shaking = m_shakeLevel > 0.0f;
    // The report fires only when shaking starts, not on every frame that keeps shaking.
    if (shaking && !m_shaking)
        ReportRun("race camera shake %.2f", m_shakeLevel);
    m_shaking = shaking;
    const float3 offset = CameraShakeOffset(state, m_shakeLevel, m_shakeFrame++);
    state.eye = state.eye + offset;
    state.target = state.target + offset;
}
