/*
 * Per-frame accumulator of camera-shake strengths, keyed by camera. Items call AddStrength during
 * their updates. Update then passes the driven camera's total to the installed static receiver and
 * empties the list, so sums never carry into the next frame.
 */
#include "engine/effects/camera_shake_sse.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/effects/effect_activity.h"

BRISOLT_REGISTER_CLASS(cCameraShakeSSEBase);
BRISOLT_REGISTER_CLASS(cCameraShakeSSE);

void cCameraShakeSSEBase::DeclareProperties(cClassRecord& record)
{
    using C = cCameraShakeSSEBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("CameraShakeLimit", &C::CameraShakeLimit)
        .Help("Absolute limit of camera shake")
        .Range(0, 100);
    declare.Add<cPropertyFloat>("CameraShakeMultiplier", &C::CameraShakeMultiplier)
        .Help("Multiply total power of camera shake")
        .Range(0, 100);
}

void cCameraShakeSSE::AddStrength(cObject* camera, float strength)
{
    if (strength > 0.0f) {
        NoteEffectActivity(kEffectActivityCameraShake);
    }
    // Each camera has at most one entry per frame; repeated reports add up, so 0.3 and 0.2 make
    // 0.5.
    for (cStrength& entry : m_strengths) {
        if (entry.camera.Get() == camera) {
            entry.strength += strength;
            return;
        }
    }
    m_strengths.PushBack(cStrength{cWPtr(camera), strength});
}

void cCameraShakeSSE::Update()
{
    if (s_receiver != nullptr) {
        const cObject* driven = s_receiver->DrivenCamera();
        float sum = 0.0f;
        for (const cStrength& entry : m_strengths) {
            // Only the driven camera's sum is passed on. The receiver gets 0 when no camera is
            // driven or the driven one was not reported.
            if (driven != nullptr && entry.camera.Get() == driven) {
                sum = entry.strength;
                break;
            }
        }
        s_receiver->HoldShake(sum);
    }
    // The list is emptied even when no receiver is installed.
    m_strengths.SetCount(0);
}
