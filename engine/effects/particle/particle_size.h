#pragma once
// The size part of the particle emitter: each particle's width and height, fixed ("Simple"),
// along one curve with a width/height ratio ("Simple Curve") or along a curve of (width,
// height) ("General Curve"), times a random factor drawn once per particle. An empty curve
// gives size 0.

#include "engine/core/math/spline_array.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cRandom;

enum : int32_t { kParticleSizeSimple = 0, kParticleSizeSimpleCurve = 1, kParticleSizeGeneralCurve = 2 };

class ecParticleSizeType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleSizeType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleSize : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleSize, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cParticleSize();

    void TakeOver(cParticleSize* old);

    int32_t Type = kParticleSizeSimple;
    float Size = 1.0f;
    cSplineArrayFloat SimpleCurve;
    cSplineArrayFloat2 GeneralCurve;
    float Ratio = 1.0f;
    float RandomFactor = 0.0f;
};

class cSimpleParticleSize : public cParticleSize {
    BRISOLT_CLASS(cSimpleParticleSize, cParticleSize);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cSimpleCurveParticleSize : public cParticleSize {
    BRISOLT_CLASS(cSimpleCurveParticleSize, cParticleSize);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cGeneralCurveParticleSize : public cParticleSize {
    BRISOLT_CLASS(cGeneralCurveParticleSize, cParticleSize);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeParticleSize(int32_t& type, int32_t value, cParticleSize*& member);

struct cParticleSizeState {
    bool UpdateWhenHidden = false;
    float Width = 0.0f;
    float Height = 0.0f;
    float SizeFactor = 1.0f;    // the particle's random multiplier

    void Emit(const cParticleSize& part, cRandom& random);
    // One visible tick at the particle's age; "Simple" keeps its birth size.
    void Update(const cParticleSize& part, float age);
};
