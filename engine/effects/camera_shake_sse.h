#pragma once
// The camera shake: gathers during a frame the strengths that camera-shake items report per
// camera and, at its update, hands the sum of the camera being driven to the shake receiver
// (the camera manager), to be held as set. Draws nothing.

#include "engine/core/containers/array.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/effects/screen_space_effect.h"

// What the camera shake hands its sums to: implemented above the effects (the camera manager).
class cCameraShakeReceiver {
public:
    // The camera whose shake is set; null when none is driven.
    virtual cObject* DrivenCamera() const = 0;
    // Sets the shake level and holds it there.
    virtual void HoldShake(float level) = 0;

protected:
    ~cCameraShakeReceiver() = default;
};

class cCameraShakeSSEBase : public cScreenSpaceEffectBase {
    BRISOLT_CLASS(cCameraShakeSSEBase, cScreenSpaceEffectBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Stored and edited; the sum is handed on unscaled.
    float CameraShakeLimit = 1.0f;
    float CameraShakeMultiplier = 1.0f;
};

class cCameraShakeSSE : public cScreenSpaceEffect {
    BRISOLT_CLASS(cCameraShakeSSE, cScreenSpaceEffect);

public:
    // The receiver of every camera shake; null while none is installed.
    static void SetReceiver(cCameraShakeReceiver* receiver) { s_receiver = receiver; }
    static cCameraShakeReceiver* Receiver() { return s_receiver; }

    // Adds to the camera's sum of this frame; a strength above 0 marks the camera shake's
    // activity (effect_activity.h).
    void AddStrength(cObject* camera, float strength);
    // Hands the driven camera's sum (0 without a report) to the receiver, then forgets all sums.
    void Update() override;
    void Reset() override { m_strengths.SetCount(0); }

    int32_t ReportedCameras() const { return m_strengths.Count(); }

private:
    struct cStrength {
        cWPtr camera;
        float strength = 0.0f;
    };

    static inline cCameraShakeReceiver* s_receiver = nullptr;

    cArray<cStrength> m_strengths;
};
