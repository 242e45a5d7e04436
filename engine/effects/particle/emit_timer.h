#pragma once
// The emit timer part of the particle emitter: how many particle records an emitter allocates
// (GetCapacity), how long it runs (GetDuration) and, once per frame, how many particles are born
// and where: all at start, one every time period, one every distance step of the effect's
// motion, or at a rate that follows a density curve. Particles born in one frame are placed
// back in time along the effect's motion so that they do not bunch at the frame's end point.
//
// Steps of 0 or below (files bypass the editing limits) are taken as 0.01; an empty density
// curve is done at once.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/spline_array.h"
#include "engine/core/math/vector.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cSlowParticle;

enum : int32_t {
    kEmitTimerAllAtStart = 0,
    kEmitTimerTimePeriod = 1,
    kEmitTimerDistanceStep = 2,
    kEmitTimerDensityCurve = 3,
};

class ecEmitTimerType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecEmitTimerType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cEmitTimer : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cEmitTimer, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cEmitTimer();

    void TakeOver(cEmitTimer* old);

    // The most particles alive at once, given the longest particle life (MaxLifeTime(false)).
    // At most kParticleRecordLimit, at least 0.
    int32_t GetCapacity(float maxLifeTime) const;
    // Seconds the emitter runs, given MaxLifeTime(preview).
    float GetDuration(bool preview, float maxLifeTime) const;
    // Whether the timer emits for ever.
    bool IsEndless() const;
    float CurveEnd() const { return DensityCurve.IsEmpty() ? 0.0f : DensityCurve.Back().time; }
    float Period() const;
    float Step() const;

    int32_t Type = kEmitTimerAllAtStart;
    int32_t ParticleCount = 1;
    float TimePeriod = 1.0f;
    float DistanceStep = 1.0f;
    cSplineArrayFloat DensityCurve;     // particles per second
    bool LoopCurve = false;
    int32_t ParticleLimit = 256;
};

class cAllAtStartEmitTimer : public cEmitTimer {
    BRISOLT_CLASS(cAllAtStartEmitTimer, cEmitTimer);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cTimePeriodEmitTimer : public cEmitTimer {
    BRISOLT_CLASS(cTimePeriodEmitTimer, cEmitTimer);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cDistanceStepEmitTimer : public cEmitTimer {
    BRISOLT_CLASS(cDistanceStepEmitTimer, cEmitTimer);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cDensityCurveEmitTimer : public cEmitTimer {
    BRISOLT_CLASS(cDensityCurveEmitTimer, cEmitTimer);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeEmitTimer(int32_t& type, int32_t value, cEmitTimer*& member);

// The emitter's timer state; nothing resets it while the emitter lives.
struct cEmitTimerState {
    bool Done = false;                  // the timer emits no more
    float TimeAccumulator = 0.0f;
    float DistanceAccumulator = 0.0f;
    float CurveTime = 0.0f;
    float DensityAccumulator = 1.0f;    // so the first frame of a density curve emits one

    // One frame at the emitter's matrix `m` for an effect moving at `v`, accelerating at `a`
    // (zero when its motion is not smooth): calls the emitter's EmitParticle per birth, at most
    // its capacity per frame.
    void Step(const cEmitTimer& part, cSlowParticle& emitter, const mat4x3& m, const float3& v, const float3& a);
};
