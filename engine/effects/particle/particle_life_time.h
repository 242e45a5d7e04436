#pragma once
// The life-time part of the particle emitter: ages each particle (at a random speed per
// particle), decides when it dies and drives its opacity factor. Every per-particle curve reads
// the age kept here, so the kind also decides whether those curves run once, stop or loop.

#include "engine/core/math/spline_array.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cParticleUV;
class cRandom;

enum : int32_t {
    kParticleLifeSimple = 0,
    kParticleLifeFading = 1,
    kParticleLifeSpriteAnimOnce = 2,
    kParticleLifeAlphaCurve = 3,
    kParticleLifeInfinite = 4,
    kParticleLifeEffectOnce = 5,
};

class ecParticleLifeTimeType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleLifeTimeType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleLifeTime : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleLifeTime, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cParticleLifeTime();

    void TakeOver(cParticleLifeTime* old);
    // The time of the alpha curve's last key; 0 without keys (an empty curve is 1 throughout).
    float AlphaEnd() const { return AlphaCurve.IsEmpty() ? 0.0f : AlphaCurve.Back().time; }
    // Whether a particle may live for ever: "Infinite", or "Alpha curve" looping.
    bool IsEndless() const;

    int32_t Type = kParticleLifeSimple;
    float LifeTime = 2.0f;
    float FadeIn = 0.25f;
    float FadeOut = 1.0f;
    cSplineArrayFloat AlphaCurve;
    bool LoopCurve = false;
    float LoopLength = 1.0f;
    float StartLength = 0.0f;
    float RandomRatio = 0.0f;
};

class cSimpleParticleLifeTime : public cParticleLifeTime {
    BRISOLT_CLASS(cSimpleParticleLifeTime, cParticleLifeTime);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cFadingParticleLifeTime : public cParticleLifeTime {
    BRISOLT_CLASS(cFadingParticleLifeTime, cParticleLifeTime);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cSpriteAnimOnceParticleLifeTime : public cParticleLifeTime {
    BRISOLT_CLASS(cSpriteAnimOnceParticleLifeTime, cParticleLifeTime);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cAlphaCurveParticleLifeTime : public cParticleLifeTime {
    BRISOLT_CLASS(cAlphaCurveParticleLifeTime, cParticleLifeTime);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cInfiniteParticleLifeTime : public cParticleLifeTime {
    BRISOLT_CLASS(cInfiniteParticleLifeTime, cParticleLifeTime);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cEffectOnceParticleLifeTime : public cParticleLifeTime {
    BRISOLT_CLASS(cEffectOnceParticleLifeTime, cParticleLifeTime);
};

void MakeParticleLifeTime(int32_t& type, int32_t value, cParticleLifeTime*& member);

// The longest life in seconds a particle of the part can have (86400: without end; 60: the
// preview length of an endless thing). "Sprite anim once" plays the UV part's frames once (a
// frame rate of 0 or below never ends); "Effect once" lasts as long as the sub-effect template
// (null: none).
float MaxLifeTime(const cParticleLifeTime& part, const cParticleUV& uv, const cEffectBase* subEffect, bool preview);

// A particle's age and opacity; Alive marks a slot holding a living particle.
struct cParticleLifeTimeState {
    bool UpdateWhenHidden = false;
    float Age = 0.0f;           // seconds since birth, scaled by AgeSpeed and possibly looped
    float LifeFactor = 0.0f;
    float AgeSpeed = 1.0f;
    bool Alive = false;

    void Emit(const cParticleLifeTime& part, cRandom& random);
    // One tick. `animationDone`: the particle's UV animation has completed once; `holdsEffect`:
    // a running sub-effect is linked to the particle.
    void Update(const cParticleLifeTime& part, bool animationDone, bool holdsEffect);
};
