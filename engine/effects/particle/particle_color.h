#pragma once
// The colour part of the particle emitter: each particle's colour is the item's display colour
// ("Simple") or a colour curve over its age ("Curve"), its colour channels shifted by a random
// brightness offset drawn once per particle; the alpha is never shifted.

#include "engine/core/math/color.h"
#include "engine/core/math/spline_array.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cRandom;

enum : int32_t { kParticleColorSimple = 0, kParticleColorCurve = 1 };

class ecParticleColorType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleColorType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleColor : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleColor, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cParticleColor();

    void TakeOver(cParticleColor* old);

    int32_t Type = kParticleColorSimple;
    cSplineArrayColor ColorCurve;
    float RandomFactor = 0.0f;
};

class cSimpleParticleColor : public cParticleColor {
    BRISOLT_CLASS(cSimpleParticleColor, cParticleColor);
};

class cCurveParticleColor : public cParticleColor {
    BRISOLT_CLASS(cCurveParticleColor, cParticleColor);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeParticleColor(int32_t& type, int32_t value, cParticleColor*& member);

struct cParticleColorState {
    bool UpdateWhenHidden = false;
    cColor Color = kColorWhite;
    int32_t ColorOffset = 0;    // the particle's brightness offset

    // `displayColor`: the item's display colour, the base of "Simple" and of an empty curve.
    void Emit(const cParticleColor& part, const cColor& displayColor, cRandom& random);
    // One visible tick at the particle's age; only a "Curve" with keys changes the colour.
    void Update(const cParticleColor& part, float age);

private:
    void Shift(const cColor& base);
};
