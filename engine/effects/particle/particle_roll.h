#pragma once
// The roll part of the particle emitter: turns each particle about its view axis from a random
// start angle at a random speed, optionally in a random direction and, for "Acceleration
// Curve", with a spin acceleration over the particle's age.

#include "engine/core/math/spline_array.h"
#include "engine/core/math/vector.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cRandom;

enum : int32_t { kParticleRollSimple = 0, kParticleRollAccelCurve = 1 };

class ecParticleRollType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleRollType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleRoll : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleRoll, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cParticleRoll();

    void TakeOver(cParticleRoll* old);

    int32_t Type = kParticleRollSimple;
    float2 RollSpread{0.0f, 0.0f};      // radians per second, min and max
    float InitialRollRandom = 0.0f;     // fraction of a half turn
    bool RandomDir = true;
    cSplineArrayFloat AccelCurve;       // radians per second squared over age
};

class cSimpleParticleRoll : public cParticleRoll {
    BRISOLT_CLASS(cSimpleParticleRoll, cParticleRoll);
};

class cAccelCurveParticleRoll : public cParticleRoll {
    BRISOLT_CLASS(cAccelCurveParticleRoll, cParticleRoll);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeParticleRoll(int32_t& type, int32_t value, cParticleRoll*& member);

struct cParticleRollState {
    bool UpdateWhenHidden = false;
    float Angle = 0.0f;         // the angle the display uses
    float RollAngle = 0.0f;
    float RollSpeed = 0.0f;     // radians per tick
    bool Reverse = false;

    void Emit(const cParticleRoll& part, cRandom& random);
    void Update(const cParticleRoll& part, float age);
};
