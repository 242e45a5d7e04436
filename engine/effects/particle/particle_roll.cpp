/*
 * Registers the roll part and its two kinds, declares their editable properties and runs each
 * particle's roll. Emit draws the start angle, the per-tick speed and the direction from the
 * random generator it is given. Update then advances the angle once per tick and, for the curve
 * kind, changes the speed by the curve at the particle's age. Angle is the value the display
 * reads: it equals RollAngle, or its negative when Reverse is set.
 */
#include "engine/effects/particle/particle_roll.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/particle/particle_part.h"

#include <utility>

BRISOLT_REGISTER_CLASS(ecParticleRollType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleRoll);
BRISOLT_REGISTER_CLASS(cSimpleParticleRoll);
BRISOLT_REGISTER_CLASS(cAccelCurveParticleRoll);

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

void ecParticleRollType::Fill(cObject*)
{
    // The names must stay in the order of kParticleRollSimple and kParticleRollAccelCurve, since
    // the enum value indexes this list.
    static constexpr const char16_t* kNames[] = {u"Simple", u"Acceleration Curve"};
    FillEnumeration(*this, kNames, 2);
}

void cParticleRoll::DeclareProperties(cClassRecord& record)
{
    using C = cParticleRoll;
    cPropertyDeclaration declare(record.Properties());
    // Type is hidden because the kind is chosen through the concrete class, whose
    // DeclareProperties shows only the fields that kind uses.
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleRollType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat2>("RollSpread", &C::RollSpread).Help("Roll random factor - min, max").Range(-1000, 1000);
    EditorRange(declare, -25, 25);
    declare.Add<cPropertyFloat>("InitialRollRandom", &C::InitialRollRandom)
        .Help("Initial roll random percentage")
        .Range(0, 1);
    EditorRange(declare, 0, 1);
    declare.Add<cPropertyBool>("RandomDir", &C::RandomDir)
        .Help("Randomize clockwise/counterclockwise direction of particle roll");
    declare.Add<cPropertySplineArrayFloat>("AccelCurve", &C::AccelCurve)
        .Help("Roll acceleration of a particle during its lifetime")
        .Flag(kPropAttrHidden);
}

void cAccelCurveParticleRoll::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"AccelCurve"});
}

cParticleRoll::cParticleRoll()
{
    // The default acceleration curve runs from a key at 0 with value 1 to a key at 1 with value
    // -1.
    AccelCurve.PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.0f});
    AccelCurve.PushBack(cSplineKeyFloat{1.0f, -1.0f, 0.0f});
}

// Copies the shared settings from the part being replaced when the kind changes; Type is not
// copied, and the old part's curve is moved out.
void cParticleRoll::TakeOver(cParticleRoll* old)
{
    if (old == nullptr) {
        return;
    }
    RollSpread = old->RollSpread;
    InitialRollRandom = old->InitialRollRandom;
    RandomDir = old->RandomDir;
    AccelCurve = std::move(old->AccelCurve);
}

void MakeParticleRoll(int32_t& type, int32_t value, cParticleRoll*& member)
{
    MakeParticlePart(type, value, member, KindClass<cSimpleParticleRoll, cAccelCurveParticleRoll>(value));
}

void cParticleRollState::Emit(const cParticleRoll& part, cRandom& random)
{
    if (part.Type == kParticleRollSimple || part.Type == kParticleRollAccelCurve) {
        const float a = part.InitialRollRandom * kPi;
        // a > -a holds only for a positive a, and then the angle is uniform in [-a, a]. For
        // example, InitialRollRandom 0.5 gives a = pi/2 and a start angle between -pi/2 and pi/2.
        // At 0 no random value is drawn and the angle is 0.
        RollAngle = a > -a ? -a + RandomUnit(random) * 2.0f * a : -a;
        // RollSpread is in radians per second; multiplying by kParticleTick gives the per-tick
        // step that Update adds.
        RollSpeed = RandomBetween(random, part.RollSpread.x, part.RollSpread.y) * kParticleTick;
        // The short-circuit draws a random value only when RandomDir is set, so turning it off
        // also changes every later draw from the shared generator.
        Reverse = part.RandomDir && ((random.Next() >> 1) & 1u) != 0;
    }
    // The curve kind keeps stepping while hidden, so its speed keeps building up with age.
    UpdateWhenHidden = part.Type == kParticleRollAccelCurve;
}

void cParticleRollState::Update(const cParticleRoll& part, float age)
{
    // The angle advances by the speed of the previous tick before the curve changes that speed.
    RollAngle += RollSpeed;
    if (part.Type == kParticleRollAccelCurve) {
        RollSpeed += part.AccelCurve.Evaluate(age) * kParticleTick;
    }
    Angle = Reverse ? -RollAngle : RollAngle;
}
