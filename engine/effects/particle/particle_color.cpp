/*
 * Registers the colour part classes and gives each particle its colour. Emit draws a brightness
 * offset once and sets the birth colour, and Update evaluates the curve at the particle's age.
 * Both go through Shift, which adds the offset to red, green and blue. TakeOver moves the curve
 * and random factor over from a replaced part.
 */
#include "engine/effects/particle/particle_color.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/particle/particle_part.h"

#include <algorithm>
#include <utility>

BRISOLT_REGISTER_CLASS(ecParticleColorType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleColor);
BRISOLT_REGISTER_CLASS(cSimpleParticleColor);
BRISOLT_REGISTER_CLASS(cCurveParticleColor);

void ecParticleColorType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Simple", u"Curve"};
    FillEnumeration(*this, kNames, 2);
}

void cParticleColor::DeclareProperties(cClassRecord& record)
{
    using C = cParticleColor;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleColorType>().Flag(kPropAttrHidden);
    declare.Add<cPropertySplineArrayColor>("ColorCurve", &C::ColorCurve)
        .Help("Color of a particle during its lifetime")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("RandomFactor", &C::RandomFactor).Help("Color random factor").Range(0, 1);
    EditorRange(declare, 0, 1);
}

void cCurveParticleColor::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"ColorCurve"});
}

cParticleColor::cParticleColor()
{
    // The default curve holds white at 0 and at 1, so a "Curve" part without edits stays white.
    ColorCurve.PushBack(cSplineKeyColor{0.0f, kColorWhite, {0.0f, 0.0f, 0.0f, 0.0f}});
    ColorCurve.PushBack(cSplineKeyColor{1.0f, kColorWhite, {0.0f, 0.0f, 0.0f, 0.0f}});
}

void cParticleColor::TakeOver(cParticleColor* old)
{
    if (old == nullptr) {
        return;
    }
    ColorCurve = std::move(old->ColorCurve);
    RandomFactor = old->RandomFactor;
}

void MakeParticleColor(int32_t& type, int32_t value, cParticleColor*& member)
{
    MakeParticlePart(type, value, member, KindClass<cSimpleParticleColor, cCurveParticleColor>(value));
}

void cParticleColorState::Emit(const cParticleColor& part, const cColor& displayColor, cRandom& random)
{
    const float r = part.RandomFactor;
    // Only a positive factor spreads the offset. With r = 0.2, x runs from -0.2 to 0.2 for
    // RandomUnit values from 0 to 1, so the truncated offset falls between -51 and 51; r = 0 gives
    // 0.
    const float x = r > -r ? -r + RandomUnit(random) * 2.0f * r : -r;
    ColorOffset = static_cast<int32_t>(x * 255.0f);
    // A curve with no keys falls back to the display colour. At birth a curve gives its first key,
    // not an evaluation at age 0.
    const bool fromCurve = part.Type == kParticleColorCurve && !part.ColorCurve.IsEmpty();
    Shift(fromCurve ? part.ColorCurve[0].color : displayColor);
}

void cParticleColorState::Update(const cParticleColor& part, float age)
{
    if (part.Type == kParticleColorCurve && !part.ColorCurve.IsEmpty()) {
        Shift(part.ColorCurve.Evaluate(age));
    }
}

void cParticleColorState::Shift(const cColor& base)
{
    for (int c = 0; c < 3; ++c) {
        // Clamping in int before the cast keeps a channel of 250 with an offset of 20 at 255
        // instead of wrapping it to 14.
        Color.channel[c] = static_cast<uint8_t>(std::clamp(base.channel[c] + ColorOffset, 0, 255));
    }
    Color.channel[3] = base.channel[3];
}
