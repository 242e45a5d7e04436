/*
 * Implements the eight emit shape kinds: their names, their reflection, carrying settings across a
 * kind change, and the per-particle draw of start position and velocity. All tunable values live
 * on cEmitShape. GeneratePosition starts from the matrix's translation and branches on Type to
 * draw a direction, speed and offset, taken from the matrix's columns or from world directions. It
 * ends by adding the scaled inherited velocity. The anonymous-namespace helpers wrap the random
 * draws and the two direction turns the cases share.
 */
#include "engine/effects/particle/emit_shape.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/particle/particle_part.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(ecEmitShapeType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEmitShape);
BRISOLT_REGISTER_CLASS(cSphereEmitShape);
BRISOLT_REGISTER_CLASS(cSpraySimpleEmitShape);
BRISOLT_REGISTER_CLASS(cSprayAngleEmitShape);
BRISOLT_REGISTER_CLASS(cCircleEmitShape);
BRISOLT_REGISTER_CLASS(cCircleOrthoEmitShape);
BRISOLT_REGISTER_CLASS(cLineEmitShape);
BRISOLT_REGISTER_CLASS(cRectEmitShape);
BRISOLT_REGISTER_CLASS(cPointEmitShape);

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The tests expect no draw when both ends are equal, so a fixed speed does not shift the random
// sequence.
float Range(cRandom& random, const float2& range)
{
    return RandomBetween(random, range.x, range.y);
}

// A draw in [-a, a) when a > 0, else -a without a draw.
float Symmetric(cRandom& random, float a)
{
    // a > -a is false for 0 and NaN as well as for negatives. For example, a = 0.5 with a unit
    // draw of 0.25 gives -0.5 + 0.25 * 2 * 0.5 = -0.25.
    return a > -a ? -a + RandomUnit(random) * 2.0f * a : -a;
}

float Angle(cRandom& random)
{
    // Scales a unit draw to a full turn centred on zero.
    return RandomUnit(random) * kTwoPi - kPi;
}

// Y turned by Mat4x3RotationXZ(a, b): (sin b cos a, cos b cos a, -sin a).
float3 TurnedUp(float a, float b)
{
    return Mat4x3Column(Mat4x3RotationXZ(a, b), 1);
}

// v turned about the world Y axis.
float3 TurnedAboutY(float angle, const float3& v)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Example: angle pi/2 turns (1, 0, 0) into (0, 0, -1); the Y component is never changed.
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

}  // namespace

void ecEmitShapeType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Sphere",        u"Spray - Simple",      u"Spray - Angular",
                                                 u"Circle - Radial", u"Circle - Orthogonal", u"Line",
                                                 u"Rectangular",   u"Point"};
    FillEnumeration(*this, kNames, 8);
}

void cEmitShape::DeclareProperties(cClassRecord& record)
{
    using C = cEmitShape;
    // Every value is declared here and hidden. Each kind's DeclareProperties unhides only those
    // its GeneratePosition case reads, so Point, having none of its own, shows just EmitSpeed and
    // InheritSpeed.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecEmitShapeType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat2>("EmitSpeed", &C::EmitSpeed)
        .Help("Starting velocity of particles - min, max")
        .Range(0, 1000);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("InheritSpeed", &C::InheritSpeed)
        .Help("Particle emit speed inherits this ratio of the effect's speed")
        .Range(-100, 100);
    EditorRange(declare, 0, 1);
    declare.Add<cPropertyFloat2>("Radius", &C::Radius)
        .Help("Starting distance from pivot - min, max")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("MaxOrthoDeviation", &C::MaxOrthoDeviation)
        .Help("Maximum speed component orthogonal on emit axis")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("RollAngle", &C::RollAngle)
        .Help("Maximum roll angle deviation from emit axis")
        .Range(0, kPi)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, kPi);
    declare.Add<cPropertyFloat>("PitchAngle", &C::PitchAngle)
        .Help("Maximum pitch angle deviation from emit axis")
        .Range(0, kPi)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, kPi);
    declare.Add<cPropertyFloat>("EmitDistance", &C::EmitDistance)
        .Help("Particle starting distance from the pivot")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("Length", &C::Length)
        .Help("Length of the emitting line")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("Width", &C::Width)
        .Help("Width of the emitting rectangle")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("Height", &C::Height)
        .Help("Height of the emitting rectangle")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
    declare.Add<cPropertyFloat>("Depth", &C::Depth)
        .Help("Depth of the emitting rectangle")
        .Range(0, 10000)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 25);
}

void cSphereEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Radius"});
}

void cSpraySimpleEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"MaxOrthoDeviation"});
}

void cSprayAngleEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"RollAngle", "PitchAngle", "EmitDistance"});
}

void cCircleEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Radius"});
}

void cCircleOrthoEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Radius"});
}

void cLineEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"RollAngle", "PitchAngle", "Length"});
}

void cRectEmitShape::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Width", "Height", "Depth"});
}

// Type is not copied, so a new kind keeps the old part's value for every field, including those it
// hides. With no old part the defaults stay.
void cEmitShape::TakeOver(const cEmitShape* old)
{
    if (old == nullptr) {
        return;
    }
    EmitSpeed = old->EmitSpeed;
    InheritSpeed = old->InheritSpeed;
    Radius = old->Radius;
    MaxOrthoDeviation = old->MaxOrthoDeviation;
    RollAngle = old->RollAngle;
    PitchAngle = old->PitchAngle;
    EmitDistance = old->EmitDistance;
    Length = old->Length;
    Width = old->Width;
    Height = old->Height;
    Depth = old->Depth;
}

void MakeEmitShape(int32_t& type, int32_t value, cEmitShape*& member)
{
    // The class list, Fill's names and the kEmitShape values are in the same order.
    const cClassRecord* kind =
        KindClass<cSphereEmitShape, cSpraySimpleEmitShape, cSprayAngleEmitShape, cCircleEmitShape,
                  cCircleOrthoEmitShape, cLineEmitShape, cRectEmitShape, cPointEmitShape>(value);
    MakeParticlePart(type, value, member, kind);
}

void cEmitShape::GeneratePosition(const mat4x3& m, const float3& inherited, float3& position, float3& velocity,
                                  cRandom& random) const
{
    const float3 x = Mat4x3Column(m, 0);
    const float3 y = Mat4x3Column(m, 1);
    const float3 z = Mat4x3Column(m, 2);
    position = Mat4x3Column(m, 3);
    switch (Type) {
    case kEmitShapeSphere: {
        // b is drawn before a. Each case's draw order decides its output for a given seed.
        const float b = Angle(random);
        const float a = Angle(random);
        // d is unit length (cos^2 a + sin^2 a = 1) and ignores m's rotation, so sphere particles
        // start exactly the drawn radius from the translation.
        const float3 d = TurnedUp(a, b);
        velocity = d * Range(random, EmitSpeed);
        position = position + d * Range(random, Radius);
        break;
    }
    case kEmitShapeSpraySimple: {
        const float b = Angle(random);
        const float a = Angle(random);
        const float3 d = TurnedUp(a, b);
        // The deviation draw is skipped when MaxOrthoDeviation is 0 or less, so the speed draw
        // then comes third instead of fourth. The position stays at the translation.
        const float k = MaxOrthoDeviation > 0.0f ? RandomUnit(random) * MaxOrthoDeviation : 0.0f;
        const float s = Range(random, EmitSpeed);
        velocity = y * s + d * k;
        break;
    }
    case kEmitShapeSprayAngle: {
        const float roll = Symmetric(random, RollAngle);
        const float pitch = Symmetric(random, PitchAngle);
        // The angles turn m's Y within m's own frame, so with both angles at 0, d is m's Y column.
        // EmitDistance is used as is, with no draw.
        const float3 d = Mat4x3Column(Mat4x3Multiply(m, Mat4x3RotationXZ(pitch, roll)), 1);
        velocity = d * Range(random, EmitSpeed);
        position = position + d * EmitDistance;
        break;
    }
    case kEmitShapeCircle: {
        // The frame's X is turned about world Y by a random angle. d keeps X's Y component, so
        // start heights vary only if X has one. Velocity points outward along the radius.
        const float3 d = TurnedAboutY(-Angle(random), x);
        velocity = d * Range(random, EmitSpeed);
        position = position + d * Range(random, Radius);
        break;
    }
    case kEmitShapeCircleOrtho: {
        // Unlike Circle, speed is drawn before the angle, and particles leave along the emit axis
        // instead of outward.
        velocity = y * Range(random, EmitSpeed);
        const float3 d = TurnedAboutY(-Angle(random), x);
        position = position + d * Range(random, Radius);
        break;
    }
    case kEmitShapeLine: {
        const float roll = Symmetric(random, RollAngle);
        const float pitch = Symmetric(random, PitchAngle);
        // Here the rotation is applied to Y in world terms, not within m as in SprayAngle.
        const float3 d = Mat4x3TransformPoint(Mat4x3RotationXZ(pitch, roll), y);
        velocity = d * Range(random, EmitSpeed);
        // Places the start in [-Length/2, Length/2) along X; for example, Length 4 spans -2 to 2.
        position = position + x * (Symmetric(random, Length) * 0.5f);
        break;
    }
    case kEmitShapeRect: {
        // Draw order is width, speed, height, depth. Each offset is centred on the translation,
        // and Height moves the start along the emit axis.
        const float w = Symmetric(random, Width) * 0.5f;
        velocity = y * Range(random, EmitSpeed);
        const float h = Symmetric(random, Height) * 0.5f;
        const float dp = Symmetric(random, Depth) * 0.5f;
        position = position + x * w + y * h + z * dp;
        break;
    }
    default:
        // Point, and any unknown Type, starts at the translation at rest and draws nothing.
        velocity = float3{};
        break;
    }
    if (InheritSpeed != 0.0f) {
        // Applies after every case; for example, InheritSpeed 0.5 with an effect velocity of (2,
        // 0, 0) adds (1, 0, 0).
        velocity = velocity + inherited * InheritSpeed;
    }
}
