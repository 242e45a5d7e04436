#pragma once
// The camera-shake item: a shake whose strength follows a curve over time and fades with the
// camera's distance from its pivot; its update reports the strength for the game camera to the
// camera shake at position 0 of the effect server's screen-space list.

#include "engine/core/math/spline_array.h"
#include "engine/effects/effect.h"

class cCameraShakeBase : public cEffectItemBase {
    BRISOLT_CLASS(cCameraShakeBase, cEffectItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cCameraShakeBase();

    bool Validate(cString& problems) const override;
    // The time of the last key (0 for an empty curve), or a day for a looping preview-less ask.
    float GetDuration(bool preview) const override;
    float EndTime() const { return StrengthCurve.Count() > 0 ? StrengthCurve.Back().time : 0.0f; }

    float Range = 100.0f;
    bool FadeOnRange = true;
    cSplineArrayFloat StrengthCurve;
    bool LoopCurve = false;
    float3 LocalPos{};
};

class cCameraShake : public cEffectItem {
    BRISOLT_CLASS(cCameraShake, cEffectItem);

public:
    cCameraShake() { UpdateWhenHidden = true; }

    void Init() override;
    // Advances 1/60 s whatever the frame count.
    void Step(int32_t frames) override;
    void Update() override;
    bool IsLooping() const override;
    void OnMatrixChanged() override;

    const cCameraShakeBase* Template() const { return static_cast<const cCameraShakeBase*>(Base()); }

    float Time = 0.0f;
    float Strength = 0.0f;
    float3 Pivot{};
};
