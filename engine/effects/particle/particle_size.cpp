/*
 * Registers the size part and its three kinds, declares their properties and sizes each particle.
 * Emit draws the random factor once and sets the birth width and height from the fixed size or
 * from the first curve key. For the two curve kinds, Update recomputes width and height from the
 * curve at the particle's age. It reuses the stored factor, so each particle keeps its own scale
 * for its whole life.
 */
#include "engine/effects/particle/particle_size.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/particle/particle_part.h"

#include <utility>

BRISOLT_REGISTER_CLASS(ecParticleSizeType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleSize);
BRISOLT_REGISTER_CLASS(cSimpleParticleSize);
BRISOLT_REGISTER_CLASS(cSimpleCurveParticleSize);
BRISOLT_REGISTER_CLASS(cGeneralCurveParticleSize);

void ecParticleSizeType::Fill(cObject*)
{
    // The order must match kParticleSizeSimple, kParticleSizeSimpleCurve and
    // kParticleSizeGeneralCurve.
    static constexpr const char16_t* kNames[] = {u"Simple", u"Simple Curve", u"General Curve"};
    FillEnumeration(*this, kNames, 3);
}

void cParticleSize::DeclareProperties(cClassRecord& record)
{
    using C = cParticleSize;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleSizeType>().Flag(kPropAttrHidden);
    // Every field is declared here and hidden; each kind's DeclareProperties shows only the fields
    // it reads.
    declare.Add<cPropertyFloat>("Size", &C::Size).Help("Size of sprites").Range(0.001, 10000).Flag(kPropAttrHidden);
    EditorRange(declare, 0.1, 100);
    declare.Add<cPropertySplineArrayFloat>("SimpleCurve", &C::SimpleCurve)
        .Help("Size of a particle during its lifetime")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertySplineArrayFloat2>("GeneralCurve", &C::GeneralCurve)
        .Help("Size of a particle during its lifetime")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("Ratio", &C::Ratio).Help("Width/Height ratio").Range(0.001, 1000).Flag(kPropAttrHidden);
    EditorRange(declare, 0.1, 10);
    declare.Add<cPropertyFloat>("RandomFactor", &C::RandomFactor).Help("Size random factor").Range(0, 1);
    EditorRange(declare, 0, 1);
}

void cSimpleParticleSize::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Size", "Ratio"});
}

void cSimpleCurveParticleSize::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"SimpleCurve", "Ratio"});
}

void cGeneralCurveParticleSize::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"GeneralCurve"});
}

cParticleSize::cParticleSize()
{
    // Both default curves shrink the particle from 1 at age 0 to 0 at age 1.
    SimpleCurve.PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.0f});
    SimpleCurve.PushBack(cSplineKeyFloat{1.0f, 0.0f, 0.0f});
    GeneralCurve.PushBack(cSplineKeyFloat2{0.0f, {1.0f, 1.0f}, {0.0f, 0.0f}});
    GeneralCurve.PushBack(cSplineKeyFloat2{1.0f, {0.0f, 0.0f}, {0.0f, 0.0f}});
}

// Keeps the shared settings when the kind is replaced; the curves are moved out of the old part.
void cParticleSize::TakeOver(cParticleSize* old)
{
    if (old == nullptr) {
        return;
    }
    Size = old->Size;
    SimpleCurve = std::move(old->SimpleCurve);
    GeneralCurve = std::move(old->GeneralCurve);
    Ratio = old->Ratio;
    RandomFactor = old->RandomFactor;
}

void MakeParticleSize(int32_t& type, int32_t value, cParticleSize*& member)
{
    const cClassRecord* kind =
        KindClass<cSimpleParticleSize, cSimpleCurveParticleSize, cGeneralCurveParticleSize>(value);
    MakeParticlePart(type, value, member, kind);
}

void cParticleSizeState::Emit(const cParticleSize& part, cRandom& random)
{
    const float r = part.RandomFactor;
    // k is 1 plus a uniform value in [-r, r]. For example, r 0.2 gives k between 0.8 and 1.2. With
    // r 0, no random value is drawn and k is exactly 1.
    const float k = 1.0f + (r > -r ? -r + RandomUnit(random) * 2.0f * r : -r);
    // Stored so that Update can scale each tick's curve value by the same draw.
    SizeFactor = k;
    switch (part.Type) {
    case kParticleSizeSimple:
        // Height is k times Size and Width also takes the ratio. For example, Size 2, Ratio 0.5
        // and k 1 give height 2 and width 1.
        Height = k * part.Size;
        Width = k * part.Ratio * part.Size;
        break;
    case kParticleSizeSimpleCurve: {
        // The birth size is the first key's value, not the curve evaluated at age 0. An empty
        // curve gives 0.
        const float v = part.SimpleCurve.IsEmpty() ? 0.0f : part.SimpleCurve[0].value;
        Height = k * v;
        Width = k * part.Ratio * v;
        break;
    }
    case kParticleSizeGeneralCurve: {
        // The curve's x is the width and its y the height; Ratio is not used by this kind.
        const float2 v = part.GeneralCurve.IsEmpty() ? float2{} : part.GeneralCurve[0].value;
        Width = v.x * k;
        Height = v.y * k;
        break;
    }
    default:
        break;
    }
}

// The Simple kind and unknown kinds fall through both branches and keep the size Emit gave them.
void cParticleSizeState::Update(const cParticleSize& part, float age)
{
    if (part.Type == kParticleSizeSimpleCurve) {
        const float v = part.SimpleCurve.Evaluate(age);
        Width = SizeFactor * (part.Ratio * v);
        Height = SizeFactor * v;
    } else if (part.Type == kParticleSizeGeneralCurve) {
        const float2 v = part.GeneralCurve.Evaluate(age);
        Width = v.x * SizeFactor;
        Height = v.y * SizeFactor;
    }
}
