/*
 * The position part of the particle emitter. DeclareProperties hides every setting on the base
 * class, and each kind class re-shows the settings its kind uses. MakeParticlePos maps a kind
 * value to its class through KindClass, whose list must follow the enum values 0..5.
 * cParticlePosState::Emit places a particle through the emit shape and sets JustEmitted. Each
 * later Update advances the particle one tick according to the part's Type and clears JustEmitted.
 */
#include "engine/effects/particle/particle_pos.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/effects/particle/emit_shape.h"
#include "engine/effects/particle/particle_part.h"

#include <cmath>
#include <utility>

BRISOLT_REGISTER_CLASS(ecParticlePosType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticlePos);
BRISOLT_REGISTER_CLASS(cSimpleParticlePos);
BRISOLT_REGISTER_CLASS(cAccelCurvesParticlePos);
BRISOLT_REGISTER_CLASS(cPosCurveParticlePos);
BRISOLT_REGISTER_CLASS(cPhysicalFluidParticlePos);
BRISOLT_REGISTER_CLASS(cPhysicalObjectParticlePos);
BRISOLT_REGISTER_CLASS(cFixedParticlePos);

namespace {

// Applies only the 3 x 3 rotation part of the matrix, ignoring the translation, as suits
// velocities.
float3 TurnVector(const mat4x3& m, const float3& v)
{
    const auto& a = m.m;
    return {a[0][0] * v.x + a[0][1] * v.y + a[0][2] * v.z, a[1][0] * v.x + a[1][1] * v.y + a[1][2] * v.z,
            a[2][0] * v.x + a[2][1] * v.y + a[2][2] * v.z};
}

}  // namespace

// Kind 3, the physical fluid, is left out of the names offered to the tools.
void ecParticlePosType::Fill(cObject*)
{
    static constexpr struct {
        int32_t value;
        const char16_t* name;
    } kValues[] = {{kParticlePosSimple, u"Simple"},
                   {kParticlePosAccelCurves, u"Accel Curves"},
                   {kParticlePosCurve, u"Pos Curve"},
                   {kParticlePosPhysicalObject, u"Physical Object"},
                   {kParticlePosFixed, u"Fixed"}};
    for (const auto& entry : kValues) {
        AddValue(entry.value);
        AddName(cStringW(entry.name));
    }
}

void cParticlePos::DeclareProperties(cClassRecord& record)
{
    using C = cParticlePos;
    cPropertyDeclaration declare(record.Properties());
    // Every property is hidden here. Each kind class clears the flag on the ones it uses through
    // ShowInherited.
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticlePosType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("Local", &C::Local).Help("Move particles locally").Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("Damping", &C::Damping)
        .Help("Damp tangential speed by this factor")
        .Range(0, 1)
        .Flag(kPropAttrHidden);
    // The editor range attaches to the property declared last (Damping here), separately from its
    // Range.
    EditorRange(declare, 0, 1);
    declare.Add<cPropertyFloat>("GravitySensitivity", &C::GravitySensitivity)
        .Help("Global gravity sensitivity of movement of particles")
        .Range(-100, 100)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 10);
    declare.Add<cPropertyFloat>("WindSensitivity", &C::WindSensitivity)
        .Help("Global wind sensitivity of movement of particles")
        .Range(-100, 100)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 10);
    declare.Add<cPropertySplineArrayFloat>("TangentialAcceleration", &C::TangentialAcceleration)
        .Help("Tangential acceleration of particles")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertySplineArrayFloat>("VerticalAcceleration", &C::VerticalAcceleration)
        .Help("Vertical acceleration of particles")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertySplineArrayFloat3>("PosCurve", &C::PosCurve)
        .Help("Position curve of particles")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("EnableGravity", &C::EnableGravity).Help("Enable gravity").Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("PhysicalSize", &C::PhysicalSize)
        .Help("Size of the physical representation of particles")
        .Range(0.01, 100)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0.1, 10);
    declare.Add<cPropertyBool>("ParticleInteraction", &C::ParticleInteraction)
        .Help("Enable particle interaction")
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat3>("Pos", &C::Pos).Help("Local position of particle(s)").Flag(kPropAttrHidden);
}

void cSimpleParticlePos::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Local", "Damping", "GravitySensitivity", "WindSensitivity"});
}

void cAccelCurvesParticlePos::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Local", "Damping", "GravitySensitivity", "WindSensitivity", "TangentialAcceleration",
                           "VerticalAcceleration"});
}

void cPosCurveParticlePos::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"PosCurve"});
}

void cPhysicalFluidParticlePos::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"EnableGravity", "PhysicalSize", "ParticleInteraction"});
}

void cPhysicalObjectParticlePos::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"EnableGravity", "PhysicalSize"});
}

void cFixedParticlePos::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Pos"});
}

cParticlePos::cParticlePos()
{
    // Both acceleration curves start as a line from 1 at age 0 to -1 at age 1. The position curve
    // starts as a line from the origin to (1, 1, 1).
    for (cSplineArrayFloat* curve : {&TangentialAcceleration, &VerticalAcceleration}) {
        curve->PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.0f});
        curve->PushBack(cSplineKeyFloat{1.0f, -1.0f, 0.0f});
    }
    PosCurve.PushBack(cSplineKeyFloat3{0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    PosCurve.PushBack(cSplineKeyFloat3{1.0f, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
}

// Value settings are copied, and the three curves are moved out of the old part, which
// MakeParticlePart destroys next. Type is not copied here because MakeParticlePart sets it.
void cParticlePos::TakeOver(cParticlePos* old)
{
    if (old == nullptr) {
        return;
    }
    Local = old->Local;
    Damping = old->Damping;
    GravitySensitivity = old->GravitySensitivity;
    WindSensitivity = old->WindSensitivity;
    TangentialAcceleration = std::move(old->TangentialAcceleration);
    VerticalAcceleration = std::move(old->VerticalAcceleration);
    PosCurve = std::move(old->PosCurve);
    EnableGravity = old->EnableGravity;
    PhysicalSize = old->PhysicalSize;
    ParticleInteraction = old->ParticleInteraction;
    Pos = old->Pos;
}

void MakeParticlePos(int32_t& type, int32_t value, cParticlePos*& member)
{
    // The class order must match the enum values: Simple is 0 and Fixed is 5. Any other value
    // yields null, and MakeParticlePart then leaves the type and the part unchanged.
    const cClassRecord* kind =
        KindClass<cSimpleParticlePos, cAccelCurvesParticlePos, cPosCurveParticlePos, cPhysicalFluidParticlePos,
                  cPhysicalObjectParticlePos, cFixedParticlePos>(value);
    MakeParticlePart(type, value, member, kind);
}

void cParticlePosState::Emit(const cParticlePos& part, const cEmitShape& shape, cRandom& random, const mat4x3& e,
                             const float3& v)
{
    UpdateWhenHidden = true;
    switch (part.Type) {
    case kParticlePosSimple:
    case kParticlePosAccelCurves:
        // In the local case the shape works in the identity frame with no inherited velocity, and
        // the result is carried into world space through `e`. Otherwise the shape generates world
        // values directly, including `v`.
        if (part.Local) {
            shape.GeneratePosition(kMat4x3Identity, float3{}, LocalPosition, LocalVelocity, random);
            Position = Mat4x3TransformPoint(e, LocalPosition);
            Velocity = TurnVector(e, LocalVelocity);
        } else {
            shape.GeneratePosition(e, v, Position, Velocity, random);
        }
        // The per-tick factor compounds over 60 ticks to 1 - Damping per second. For example,
        // Damping 0.75 gives 0.25^(1/60) ≈ 0.977, and Damping 1 gives 0, which stops the particle
        // after one tick.
        DampingFactor = static_cast<float>(std::pow(1.0 - static_cast<double>(part.Damping), 1.0 / 60.0));
        break;
    case kParticlePosCurve:
    case kParticlePosPhysicalFluid:
    case kParticlePosPhysicalObject:
        // These kinds take the shape's world position and velocity, but Update moves only the
        // curve kind.
        shape.GeneratePosition(e, v, Position, Velocity, random);
        break;
    case kParticlePosFixed:
        // Only the local point is set here. The world Position comes from the emitter matrix on
        // each Update.
        LocalPosition = part.Pos;
        Velocity = float3{};
        break;
    default:
        break;
    }
    JustEmitted = true;
}

void cParticlePosState::Update(const cParticlePos& part, const mat4x3& m, float age, const float3& wind)
{
    switch (part.Type) {
    case kParticlePosSimple:
    case kParticlePosAccelCurves: {
        // A world-space particle skips motion on its first update, so it stays where the shape
        // placed it. A local particle moves at once.
        if (JustEmitted && !part.Local) {
            break;
        }
        float3& p = part.Local ? LocalPosition : Position;
        float3& w = part.Local ? LocalVelocity : Velocity;
        // The position advances with the velocity from before damping and gravity. Wind is added
        // straight to the position as a per-tick offset, scaled by the sensitivity.
        p = p + w * kParticleTick;
        w = w * DampingFactor;
        w = w + kParticleGravityStep * part.GravitySensitivity;
        p = p + wind * part.WindSensitivity;
        if (part.Type == kParticlePosAccelCurves) {
            // The tangential curve scales the velocity by 1 + curve(age) / 60. A value of 1 adds
            // 1/60 of the current speed per tick. The vertical curve adds to Y velocity only.
            const float a = part.TangentialAcceleration.Evaluate(age) * kParticleTick;
            w = w + w * a;
            w.y += part.VerticalAcceleration.Evaluate(age) * kParticleTick;
        }
        // World position and velocity are rebuilt from the current emitter matrix, so local
        // particles follow the emitter as it moves.
        if (part.Local) {
            Position = Mat4x3TransformPoint(m, LocalPosition);
            Velocity = TurnVector(m, LocalVelocity);
        }
        break;
    }
    case kParticlePosCurve: {
        // The velocity here is the displacement over one tick, not units per second.
        const float3 q = Mat4x3TransformPoint(m, part.PosCurve.Evaluate(age));
        Velocity = q - Position;
        Position = q;
        break;
    }
    case kParticlePosFixed:
        // Recomputed every tick, so a fixed particle follows the emitter's matrix.
        Position = Mat4x3TransformPoint(m, LocalPosition);
        break;
    // The physical kinds and any unknown value leave the state untouched.
    default:
        break;
    }
    JustEmitted = false;
}
