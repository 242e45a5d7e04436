/*
 * Registers the limiter classes and implements their test. Each limiter measures one value of its
 * owner's entity: the pitch, converted from radians to degrees, or the world height. TestLimiter
 * then compares that value with the limiter's MinMaxRange by its Relation. A missing owner or
 * entity measures as 0, and that 0 goes through the same relation as any other value.
 */
#include "engine/world/sound/activation_limiters.h"

#include "engine/core/math/mat4x3.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/world/entity/entity.h"

#include <iterator>

BRISOLT_REGISTER_CLASS(ecRelation);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cActivatorSoundEventBase);
BRISOLT_REGISTER_CLASS(cASE_PitchLimiter);
BRISOLT_REGISTER_CLASS(cASE_HeightLimiter);

namespace {

// Radians to degrees, so MinMaxRange for pitch is authored in degrees; a pitch of 0.5 rad measures
// as about 28.65.
constexpr float kDegreesPerRadian = 57.29578f;

// Lets both Measure methods handle a null owner and an owner without an entity with one null check
// each.
const cEntity* EntityOf(const cComponent* owner)
{
    return owner != nullptr ? owner->GetEntity() : nullptr;
}

}  // namespace

void ecRelation::Fill(cObject*)
{
    // The order must follow kMore..kOutOfRange, because the stored Relation is the index into
    // these names.
    static constexpr const char16_t* kNames[] = {u"More", u"Less", u"In Range", u"Out Of Range"};
    FillEnumeration(*this, kNames, int32_t(std::size(kNames)));
}

// Bounds are inclusive and one-sided relations use one bound only: with range (10, 20), 20 is In
// Range but not More, and 10 is In Range but not Out Of Range.
bool RelationHolds(int32_t relation, float value, const float2& range)
{
    switch (relation) {
    case ecRelation::kMore:
        return value > range.y;
    case ecRelation::kLess:
        return value < range.x;
    case ecRelation::kInRange:
        return range.x <= value && value <= range.y;
    case ecRelation::kOutOfRange:
        return value < range.x || value > range.y;
    default:
        return false;
    }
}

void cActivatorSoundEventBase::DeclareProperties(cClassRecord& record)
{
    using C = cActivatorSoundEventBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("MinMaxRange", &C::MinMaxRange).Help("Degree");
    declare.Add<cPropertyEnum>("Relation", &C::Relation).Attribute<ecRelation>();
}

float cASE_PitchLimiter::Measure(const cComponent* owner) const
{
    const cEntity* entity = EntityOf(owner);
    return entity != nullptr ? entity->GetPitch() * kDegreesPerRadian : 0.0f;
}

float cASE_HeightLimiter::Measure(const cComponent* owner) const
{
    const cEntity* entity = EntityOf(owner);
    // Column 3 of the world matrix is the translation, so its y is the entity's height.
    return entity != nullptr ? Mat4x3Column(entity->GetWorldMatrix(), 3).y : 0.0f;
}

bool TestLimiter(const cComponent* owner, const cActivatorSoundEventBase& limiter)
{
    // With the default range (-1, -1) and In Range, this holds only for a value of exactly -1, so
    // the 0 measured without an entity fails.
    return RelationHolds(limiter.Relation, limiter.Measure(owner), limiter.MinMaxRange);
}
