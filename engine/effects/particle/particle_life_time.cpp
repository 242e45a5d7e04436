/*
 * Registers the particle life-time kinds, declares their editable settings and implements
 * per-particle ageing. Every setting is declared hidden on the base class, and each kind's
 * DeclareProperties names the inherited ones it shows. MakeParticleLifeTime builds the kind chosen
 * by an enum value, and MaxLifeTime gives the upper bound on a particle's life for that kind.
 * cParticleLifeTimeState is set up by Emit when a slot receives a particle, then driven by one
 * Update per tick, which advances Age and sets Alive and LifeFactor.
 */
#include "engine/effects/particle/particle_life_time.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/particle_uv.h"

#include <utility>

BRISOLT_REGISTER_CLASS(ecParticleLifeTimeType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleLifeTime);
BRISOLT_REGISTER_CLASS(cSimpleParticleLifeTime);
BRISOLT_REGISTER_CLASS(cFadingParticleLifeTime);
BRISOLT_REGISTER_CLASS(cSpriteAnimOnceParticleLifeTime);
BRISOLT_REGISTER_CLASS(cAlphaCurveParticleLifeTime);
BRISOLT_REGISTER_CLASS(cInfiniteParticleLifeTime);
BRISOLT_REGISTER_CLASS(cEffectOnceParticleLifeTime);

void ecParticleLifeTimeType::Fill(cObject*)
{
    // The names follow the order of the kParticleLife constants 0 to 5, and the count 6 passed
    // below must match this array.
    static constexpr const char16_t* kNames[] = {u"Simple",      u"Fading",   u"Sprite anim once",
                                                 u"Alpha curve", u"Infinite", u"Effect once"};
    FillEnumeration(*this, kNames, 6);
}

void cParticleLifeTime::DeclareProperties(cClassRecord& record)
{
    using C = cParticleLifeTime;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleLifeTimeType>().Flag(kPropAttrHidden);
    // Each property here carries kPropAttrHidden. The stored Range is wide (up to 3600 seconds),
    // while the EditorRange call after each Add sets a narrower editor range such as 60.
    declare.Add<cPropertyFloat>("LifeTime", &C::LifeTime)
        .Help("Life time of particles")
        .Range(0.01, 3600)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0.01, 60);
    declare.Add<cPropertyFloat>("FadeIn", &C::FadeIn)
        .Help("Fade in time (included in life time)")
        .Range(0, 3600)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 60);
    declare.Add<cPropertyFloat>("FadeOut", &C::FadeOut)
        .Help("Fade out time (included in life time)")
        .Range(0, 3600)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 60);
    declare.Add<cPropertySplineArrayFloat>("AlphaCurve", &C::AlphaCurve)
        .Help("Alpha of a particle during its lifetime")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("LoopCurve", &C::LoopCurve).Help("Loop curves infinitely").Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("LoopLength", &C::LoopLength)
        .Help("Length of the looped curves")
        .Range(0, 3600)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 60);
    declare.Add<cPropertyFloat>("StartLength", &C::StartLength)
        .Help("Starting (not repeated) part of every looped curve")
        .Range(0, 3600)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 60);
    // RandomRatio stays below 1 so that 1 - RandomRatio stays positive: MaxLifeTime divides by it,
    // and Emit draws AgeSpeed between 1 - r and 1 + r. At 0.99 the stretch is 100.
    declare.Add<cPropertyFloat>("RandomRatio", &C::RandomRatio)
        .Help("Random ratio of the time multiplier")
        .Range(0, 0.99)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 0.99);
}

void cSimpleParticleLifeTime::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"LifeTime", "RandomRatio"});
}

void cFadingParticleLifeTime::DeclareProperties(cClassRecord& record)
{
    // The fade times count inside LifeTime and do not extend it; Update fades out over the last
    // FadeOut seconds before LifeTime.
    ShowInherited(record, {"LifeTime", "FadeIn", "FadeOut", "RandomRatio"});
}

void cSpriteAnimOnceParticleLifeTime::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"RandomRatio"});
}

void cAlphaCurveParticleLifeTime::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"AlphaCurve", "LoopCurve", "StartLength", "RandomRatio"});
}

void cInfiniteParticleLifeTime::DeclareProperties(cClassRecord& record)
{
    // There is no LifeTime here; LoopLength and StartLength only take effect when LoopCurve is
    // set.
    ShowInherited(record, {"LoopCurve", "LoopLength", "StartLength", "RandomRatio"});
}

cParticleLifeTime::cParticleLifeTime()
{
    // The base starts with a two-key curve, so a part switched to "Alpha curve" has a finite
    // AlphaEnd and a first key for Emit to read.
    AlphaCurve.PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.0f});
    AlphaCurve.PushBack(cSplineKeyFloat{1.0f, 0.0f, 0.0f});
}

// Copies every setting except Type from the previous part. The curve is moved, so old keeps a
// moved-from curve. A null old does nothing.
void cParticleLifeTime::TakeOver(cParticleLifeTime* old)
{
    if (old == nullptr) {
        return;
    }
    LifeTime = old->LifeTime;
    FadeIn = old->FadeIn;
    FadeOut = old->FadeOut;
    AlphaCurve = std::move(old->AlphaCurve);
    LoopCurve = old->LoopCurve;
    LoopLength = old->LoopLength;
    StartLength = old->StartLength;
    RandomRatio = old->RandomRatio;
}

bool cParticleLifeTime::IsEndless() const
{
    // A non-looping alpha curve ends at its last key, so only a looping one is endless.
    return Type == kParticleLifeInfinite || (Type == kParticleLifeAlphaCurve && LoopCurve);
}

void MakeParticleLifeTime(int32_t& type, int32_t value, cParticleLifeTime*& member)
{
    // The class list follows the enum order, so a value of 3 selects cAlphaCurveParticleLifeTime.
    const cClassRecord* kind =
        KindClass<cSimpleParticleLifeTime, cFadingParticleLifeTime, cSpriteAnimOnceParticleLifeTime,
                  cAlphaCurveParticleLifeTime, cInfiniteParticleLifeTime, cEffectOnceParticleLifeTime>(value);
    MakeParticlePart(type, value, member, kind);
}

float MaxLifeTime(const cParticleLifeTime& part, const cParticleUV& uv, const cEffectBase* subEffect, bool preview)
{
    // The slowest particle ages at 1 - RandomRatio, so lives measured by age stretch by its
    // inverse: LifeTime 2 with RandomRatio 0.5 gives 4 seconds.
    const float stretch = 1.0f / (1.0f - part.RandomRatio);
    switch (part.Type) {
    case kParticleLifeSimple:
    case kParticleLifeFading:
        return part.LifeTime * stretch;
    case kParticleLifeSpriteAnimOnce:
        if (uv.FrameRate <= 0) {
            return preview ? kParticlePreview : kParticleEndless;
        }
        // The frame count times 60 / FrameRate ticks, without the random stretch.
        return static_cast<float>(uv.FrameCount()) * (60.0f / static_cast<float>(uv.FrameRate)) * kParticleTick;
    case kParticleLifeAlphaCurve:
        // A preview plays one pass of the curve, even when it loops.
        if (preview) {
            return part.AlphaEnd();
        }
        return part.LoopCurve ? kParticleEndless : part.AlphaEnd() * stretch;
    case kParticleLifeInfinite:
        if (!preview) {
            return kParticleEndless;
        }
        // A looping infinite part previews one loop length.
        return part.LoopCurve ? part.LoopLength : kParticlePreview;
    case kParticleLifeEffectOnce:
        if (subEffect != nullptr) {
            return subEffect->GetDuration(preview);
        }
        return preview ? kParticlePreview : kParticleEndless;
    default:
        return kParticleEndless;
    }
}

void cParticleLifeTimeState::Emit(const cParticleLifeTime& part, cRandom& random)
{
    Alive = true;
    Age = 0.0f;
    switch (part.Type) {
    // Fading starts invisible and rises during FadeIn. Alpha curves start at the first key's
    // value, or at 1 when the curve is empty.
    case kParticleLifeFading: LifeFactor = 0.0f; break;
    case kParticleLifeAlphaCurve: LifeFactor = part.AlphaCurve.IsEmpty() ? 1.0f : part.AlphaCurve[0].value; break;
    default: LifeFactor = 1.0f; break;
    }
    AgeSpeed = 1.0f;
    // "Effect once" always ages at speed 1. Other kinds with a RandomRatio r pick a speed between
    // 1 - r and 1 + r.
    if (part.Type != kParticleLifeEffectOnce && part.RandomRatio > 0.0f) {
        AgeSpeed = RandomBetween(random, 1.0f - part.RandomRatio, 1.0f + part.RandomRatio);
    }
    UpdateWhenHidden = true;
}

void cParticleLifeTimeState::Update(const cParticleLifeTime& part, bool animationDone, bool holdsEffect)
{
    // Age advances before any check, so the first Update already sees one tick of age.
    Age += AgeSpeed * kParticleTick;
    switch (part.Type) {
    case kParticleLifeSimple:
        if (Age >= part.LifeTime) {
            Alive = false;
        }
        break;
    case kParticleLifeFading:
        // With FadeIn 0 this branch is never taken, because Age is positive after the advance.
        // Death is checked before fade-out, and with FadeOut 0 the fade-out test cannot hold below
        // LifeTime, so the division is never reached. Example: LifeTime 2, FadeOut 1 and Age 1.5
        // give 1 - 0.5 / 1 = 0.5.
        if (Age < part.FadeIn) {
            LifeFactor = Age / part.FadeIn;
        } else if (Age >= part.LifeTime) {
            Alive = false;
        } else if (Age > part.LifeTime - part.FadeOut) {
            LifeFactor = 1.0f - (Age - (part.LifeTime - part.FadeOut)) / part.FadeOut;
        } else {
            LifeFactor = 1.0f;
        }
        break;
    case kParticleLifeSpriteAnimOnce:
        if (animationDone) {
            Alive = false;
        }
        break;
    case kParticleLifeAlphaCurve:
        // An empty curve has AlphaEnd 0. A non-looping particle with an empty curve dies on its
        // first Update; a looping one is held at StartLength with factor 1. Looping jumps back to
        // StartLength, so the curve before it plays only once. A non-looping death returns with
        // LifeFactor left at its previous value.
        if (Age >= part.AlphaEnd()) {
            if (!part.LoopCurve) {
                Alive = false;
                return;
            }
            Age = part.StartLength;
        }
        LifeFactor = part.AlphaCurve.IsEmpty() ? 1.0f : part.AlphaCurve.Evaluate(Age);
        break;
    case kParticleLifeInfinite:
        // An infinite particle never dies here; the reset only repeats whatever reads Age.
        if (part.LoopCurve && Age >= part.LoopLength) {
            Age = part.StartLength;
        }
        break;
    case kParticleLifeEffectOnce:
        // The particle lives through its first two ticks whatever holdsEffect says, and after that
        // only while a running sub-effect is linked to it.
        if (Age >= 2.0f * kParticleTick && !holdsEffect) {
            Alive = false;
        }
        break;
    default:
        break;
    }
}
