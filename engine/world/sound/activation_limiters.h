#pragma once
// Activation limiters of car sound items: a measured value of the car (its pitch angle in
// degrees, or its height) compared with a range by a relation. An item with a limiter plays only
// while the test holds (engine_item.h). The owner passed to Measure is the component that holds
// the item; its entity is the car.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

class cComponent;

// 0 "More", 1 "Less", 2 "In Range", 3 "Out Of Range".
class ecRelation : public cAttributeEnumItem {
    BRISOLT_CLASS(ecRelation, cAttributeEnumItem);

public:
    enum : int32_t { kMore = 0, kLess = 1, kInRange = 2, kOutOfRange = 3 };

    void Fill(cObject* owner) override;
};

// Whether `value` stands in `relation` to range = (min, max): More is value > max, Less
// value < min, In Range min <= value <= max, Out Of Range outside [min, max]; false for any
// other relation.
bool RelationHolds(int32_t relation, float value, const float2& range);

class cActivatorSoundEventBase : public cObject {
    BRISOLT_CLASS(cActivatorSoundEventBase, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The value compared; 0 without an owner or without the owner's entity.
    virtual float Measure(const cComponent* owner) const = 0;

    float2 MinMaxRange{-1.0f, -1.0f};
    int32_t Relation = ecRelation::kInRange;
};

// The entity's pitch angle in degrees.
class cASE_PitchLimiter : public cActivatorSoundEventBase {
    BRISOLT_CLASS(cASE_PitchLimiter, cActivatorSoundEventBase);

public:
    float Measure(const cComponent* owner) const override;
};

// The entity's height: the vertical coordinate of its world position.
class cASE_HeightLimiter : public cActivatorSoundEventBase {
    BRISOLT_CLASS(cASE_HeightLimiter, cActivatorSoundEventBase);

public:
    float Measure(const cComponent* owner) const override;
};

// Measures through the limiter and applies its relation to its range.
bool TestLimiter(const cComponent* owner, const cActivatorSoundEventBase& limiter);
