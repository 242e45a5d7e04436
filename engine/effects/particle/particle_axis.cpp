/*
 * Registers the axis part classes and keeps each particle's axis. Emit sets the axis at birth and
 * Update turns it on each visible tick; both go through Point, which normalises a direction and
 * applies Revert. MakeParticleAxis picks the part class from the type value.
 */
#include "engine/effects/particle/particle_axis.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/particle/particle_part.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(ecParticleAxisType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleAxis);
BRISOLT_REGISTER_CLASS(cMoveDirParticleAxis);
BRISOLT_REGISTER_CLASS(cVerticalParticleAxis);
BRISOLT_REGISTER_CLASS(cPivotalParticleAxis);

void ecParticleAxisType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Move Direction", u"Vertical", u"Pivotal"};
    FillEnumeration(*this, kNames, 3);
}

void cParticleAxis::DeclareProperties(cClassRecord& record)
{
    using C = cParticleAxis;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleAxisType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("Revert", &C::Revert).Help("Revert the axis of the particles");
}

void cParticleAxis::TakeOver(const cParticleAxis* old)
{
    if (old != nullptr) {
        Revert = old->Revert;
    }
}

void MakeParticleAxis(int32_t& type, int32_t value, cParticleAxis*& member)
{
    // The class order follows the enum values 0, 1 and 2.
    const cClassRecord* kind =
        KindClass<cMoveDirParticleAxis, cVerticalParticleAxis, cPivotalParticleAxis>(value);
    MakeParticlePart(type, value, member, kind);
}

void cParticleAxisState::Emit(const cParticleAxis& part, const float3& emitterY)
{
    // Vertical stops at ±Y and never changes later, because Update ignores it. The other kinds
    // start at ±Y and take the emitter's Y axis when it has a usable length, so a zero emitter Y
    // leaves ±Y.
    if (part.Type == kParticleAxisVertical) {
        Axis = part.Revert ? kAxisNegY : kAxisY;
        return;
    }
    Axis = part.Revert ? kAxisNegY : kAxisY;
    Point(part, emitterY);
}

void cParticleAxisState::Update(const cParticleAxis& part, const float3& position, const float3& velocity,
                                const float3& effectPosition)
{
    // Move Direction follows the velocity, and Pivotal points from the effect's position to the
    // particle.
    if (part.Type == kParticleAxisMoveDir) {
        Point(part, velocity);
    } else if (part.Type == kParticleAxisPivotal) {
        Point(part, position - effectPosition);
    }
}

void cParticleAxisState::Point(const cParticleAxis& part, const float3& direction)
{
    const float length = Length(direction);
    // The negated test also rejects NaN. A zero, NaN or infinite length keeps the previous axis
    // instead of dividing by it.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return;
    }
    const float3 axis = direction * (1.0f / length);
    Axis = part.Revert ? -axis : axis;
}
