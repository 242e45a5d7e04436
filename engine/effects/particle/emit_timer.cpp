/*
 * Implements the emit timer kinds: their names and reflection, carrying settings across a kind
 * change, the sizing queries, and the per-frame births in cEmitTimerState::Step. The queries read
 * only the part. Step reads the part, advances the state's accumulators for the part's Type, and
 * calls the emitter's EmitParticle once per birth. For the time, distance and curve kinds it
 * passes a matrix that MovedTo shifts back along the effect's motion.
 */
#include "engine/effects/particle/emit_timer.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/slow_particle.h"

#include <algorithm>
#include <cmath>
#include <utility>

BRISOLT_REGISTER_CLASS(ecEmitTimerType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEmitTimer);
BRISOLT_REGISTER_CLASS(cAllAtStartEmitTimer);
BRISOLT_REGISTER_CLASS(cTimePeriodEmitTimer);
BRISOLT_REGISTER_CLASS(cDistanceStepEmitTimer);
BRISOLT_REGISTER_CLASS(cDensityCurveEmitTimer);

namespace {

// Lower bound for Period and Step, equal to the lowest value the TimePeriod and DistanceStep
// properties allow.
constexpr float kSmallestStep = 0.01f;

// A record count from a real number: 0 below 0 (and for NaN), the limit above it.
int32_t RecordCount(double count)
{
    if (!(count > 0.0)) {
        return 0;
    }
    return count >= kParticleRecordLimit ? kParticleRecordLimit : static_cast<int32_t>(count);
}

mat4x3 MovedTo(mat4x3 m, const float3& translation)
{
    Mat4x3SetColumn(m, 3, translation);
    return m;
}

}  // namespace

void ecEmitTimerType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"All at start", u"Time period", u"Distance step", u"Density curve"};
    FillEnumeration(*this, kNames, 4);
}

void cEmitTimer::DeclareProperties(cClassRecord& record)
{
    using C = cEmitTimer;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecEmitTimerType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyInt>("ParticleCount", &C::ParticleCount)
        .Help("Number of particles to emit at start")
        .Range(1, 1000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 1, 100);
    declare.Add<cPropertyFloat>("TimePeriod", &C::TimePeriod)
        .Help("Time period between emitting particles")
        .Range(0.01, 3600)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0.01, 60);
    declare.Add<cPropertyFloat>("DistanceStep", &C::DistanceStep)
        .Help("Effect move distance between emitting particles")
        .Range(0.01, 1000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0.01, 25);
    declare.Add<cPropertySplineArrayFloat>("DensityCurve", &C::DensityCurve)
        .Help("Curve of destiny of emitting particles (particles to emit per second)")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("LoopCurve", &C::LoopCurve).Help("Loop density curve ininitely").Flag(kPropAttrHidden);
    // ParticleLimit has no Range; GetCapacity clamps it through RecordCount instead.
    declare.Add<cPropertyInt>("ParticleLimit", &C::ParticleLimit)
        .Help("Limit to the count of simultaneous alive particles")
        .Flag(kPropAttrHidden);
}

void cAllAtStartEmitTimer::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"ParticleCount"});
}

void cTimePeriodEmitTimer::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"TimePeriod"});
}

void cDistanceStepEmitTimer::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"DistanceStep", "ParticleLimit"});
}

void cDensityCurveEmitTimer::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"DensityCurve", "LoopCurve", "ParticleLimit"});
}

cEmitTimer::cEmitTimer()
{
    DensityCurve.PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.0f});
    DensityCurve.PushBack(cSplineKeyFloat{1.0f, 0.0f, 0.0f});
}

void cEmitTimer::TakeOver(cEmitTimer* old)
{
    if (old == nullptr) {
        return;
    }
    ParticleCount = old->ParticleCount;
    TimePeriod = old->TimePeriod;
    DistanceStep = old->DistanceStep;
    // The curve is moved out of old, which is why old is not const.
    DensityCurve = std::move(old->DensityCurve);
    LoopCurve = old->LoopCurve;
    ParticleLimit = old->ParticleLimit;
}

void MakeEmitTimer(int32_t& type, int32_t value, cEmitTimer*& member)
{
    const cClassRecord* kind =
        KindClass<cAllAtStartEmitTimer, cTimePeriodEmitTimer, cDistanceStepEmitTimer, cDensityCurveEmitTimer>(value);
    MakeParticlePart(type, value, member, kind);
}

float cEmitTimer::Period() const
{
    // A NaN TimePeriod also fails the test and gets 0.01. The floor keeps Step's emit loop finite.
    return TimePeriod >= kSmallestStep ? TimePeriod : kSmallestStep;
}

float cEmitTimer::Step() const
{
    return DistanceStep >= kSmallestStep ? DistanceStep : kSmallestStep;
}

int32_t cEmitTimer::GetCapacity(float maxLifeTime) const
{
    switch (Type) {
    case kEmitTimerAllAtStart:
        return RecordCount(ParticleCount);
    case kEmitTimerTimePeriod:
        // A particle is born every Period and lives at most maxLifeTime. For example, maxLifeTime
        // 2.5 and Period 1 give trunc(2.5) + 1 = 3 records.
        return RecordCount(std::trunc(static_cast<double>(maxLifeTime / Period())) + 1.0);
    case kEmitTimerDistanceStep:
    case kEmitTimerDensityCurve:
        // These kinds emit by motion or by a curve, so no count follows from the settings, and the
        // user's limit sets the records.
        return RecordCount(ParticleLimit);
    default:
        return 1;
    }
}

float cEmitTimer::GetDuration(bool preview, float maxLifeTime) const
{
    switch (Type) {
    case kEmitTimerAllAtStart:
        return maxLifeTime;
    case kEmitTimerDensityCurve:
        if (!LoopCurve) {
            // The last birth is at the curve's end and lives at most maxLifeTime beyond it.
            return maxLifeTime + CurveEnd();
        }
        [[fallthrough]];
    case kEmitTimerTimePeriod:
    case kEmitTimerDistanceStep:
        return preview ? kParticlePreview : kParticleEndless;
    default:
        return 1.0f;
    }
}

bool cEmitTimer::IsEndless() const
{
    return Type == kEmitTimerTimePeriod || Type == kEmitTimerDistanceStep ||
           (Type == kEmitTimerDensityCurve && LoopCurve);
}

void cEmitTimerState::Step(const cEmitTimer& part, cSlowParticle& emitter, const mat4x3& m, const float3& v,
                           const float3& a)
{
    const float3 t = Mat4x3Column(m, 3);
    switch (part.Type) {
    case kEmitTimerAllAtStart: {
        Done = true;
        // Capped by emitter.Capacity, so one frame never asks for more births than that.
        const int32_t count = std::min(part.ParticleCount, emitter.Capacity);
        for (int32_t i = 0; i < count; ++i) {
            emitter.EmitParticle(m, v);
        }
        break;
    }
    case kEmitTimerTimePeriod:
        // The accumulator holds seconds until the next birth. Starting at 0, the first frame emits
        // at least one, placed a full tick back.
        TimeAccumulator -= kParticleTick;
        while (TimeAccumulator <= 0.0f) {
            const float overdue = TimeAccumulator;
            // overdue is 0 or negative: the birth is moved back that many seconds along v and
            // given the velocity the effect had then.
            emitter.EmitParticle(MovedTo(m, t + v * overdue), v + a * overdue);
            TimeAccumulator += part.Period();
        }
        break;
    case kEmitTimerDistanceStep: {
        const float speed = Length(v);
        DistanceAccumulator -= kParticleTick * speed;
        if (DistanceAccumulator >= 0.0f) {
            break;
        }
        // A frame whose motion overshoots the next birth by 1000 or more emits nothing and
        // restarts the count at 0.
        if (DistanceAccumulator <= -1000.0f) {
            DistanceAccumulator = 0.0f;
            break;
        }
        // speed is nonzero here. The accumulator is never negative after a frame, so with speed 0
        // it stays at or above 0 and the frame has already broken out above.
        const float3 n = v * (1.0f / speed);
        // Dividing a by speed turns seconds into distance, so v + g * s approximates the velocity
        // s units back along the path.
        const float3 g = a * (1.0f / speed);
        // Example: Step 1, an accumulator of 0.2 and a frame moving 2.5 leave -2.3. That gives
        // births at -2.3, -1.3 and -0.3, then 0.7 ends the loop.
        while (DistanceAccumulator < 0.0f) {
            const float s = DistanceAccumulator;
            emitter.EmitParticle(MovedTo(m, t + n * s), v + g * s);
            DistanceAccumulator += part.Step();
        }
        break;
    }
    case kEmitTimerDensityCurve: {
        if (part.DensityCurve.IsEmpty()) {
            Done = true;
            break;
        }
        CurveTime += kParticleTick;
        // The frame that reaches the end still adds density below; a looping curve restarts at
        // time 0.
        if (CurveTime >= part.CurveEnd()) {
            if (part.LoopCurve) {
                CurveTime = 0.0f;
            } else {
                Done = true;
            }
        }
        DensityAccumulator += part.DensityCurve.Evaluate(CurveTime) * kParticleTick;
        // Below 1, or NaN, nothing is born and the fraction carries to the next frame.
        if (!(DensityAccumulator >= 1.0f)) {
            break;
        }
        const float count = std::floor(DensityAccumulator);
        // The whole count leaves the accumulator even when births are capped below, so capped
        // particles are dropped, not deferred.
        DensityAccumulator -= count;
        const float step = kParticleTick / count;
        const int32_t births =
            count < static_cast<float>(emitter.Capacity) ? static_cast<int32_t>(count) : emitter.Capacity;
        for (int32_t i = 0; i < births; ++i) {
            const float back = step * static_cast<float>(i);
            // Births spread evenly back over one tick; for example, count 3 places them 0, tick/3
            // and 2tick/3 seconds back.
            emitter.EmitParticle(MovedTo(m, t - v * back), v - a * back);
        }
        break;
    }
    default:
        break;
    }
}
