/*
 * Checks the relation table at and just around both bounds of (10, 20), including relation codes
 * outside the enum. Then checks both measurements on an entity whose matrix has a known pitch and
 * position, and the 0 results without an owner or without an entity.
 */
#include "engine/world/sound/activation_limiters.h"

#include "engine/core/math/mat4x3.h"
#include "engine/world/sound/car_sound_test_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Relations, CompareTheValueWithTheRangeInclusively)
{
    const float2 range{10.0f, 20.0f};
    const struct {
        int32_t relation;
        float value;
        bool holds;
    } cases[] = {
        {ecRelation::kMore, 20.5f, true},       {ecRelation::kMore, 20.0f, false},
        {ecRelation::kLess, 9.9f, true},        {ecRelation::kLess, 10.0f, false},
        {ecRelation::kInRange, 10.0f, true},    {ecRelation::kInRange, 20.0f, true},
        {ecRelation::kInRange, 20.5f, false},   {ecRelation::kOutOfRange, 10.0f, false},
        {ecRelation::kOutOfRange, 20.0f, false}, {ecRelation::kOutOfRange, 9.9f, true},
        {4, 15.0f, false},                       {-1, 15.0f, false},
    };
    // The streamed relation and value name the failing row, since all rows run in one test.
    for (const auto& c : cases)
        EXPECT_EQ(RelationHolds(c.relation, c.value, range), c.holds) << "relation " << c.relation << " at " << c.value;
}

using Limiters = CarSoundTest;

TEST_F(Limiters, MeasureThePitchInDegreesAndTheHeightOfTheOwnersEntity)
{
    cEntity* entity = Entity();
    cComponent* owner = &EngineSound(entity);
    mat4x3 matrix = kMat4x3Identity;
    // Columns 1 and 2 are rotated together about x by this angle, so the basis stays orthonormal
    // and the pitch reads back as 0.5 rad.
    const float pitch = 0.5f;   // forward axis raised by the angle
    Mat4x3SetColumn(matrix, 2, float3{0.0f, std::sin(pitch), std::cos(pitch)});
    Mat4x3SetColumn(matrix, 1, float3{0.0f, std::cos(pitch), -std::sin(pitch)});
    // Translation column: its y, 7.5, is what the height limiter must return.
    Mat4x3SetColumn(matrix, 3, float3{1.0f, 7.5f, 2.0f});
    entity->SetMatrix(matrix);

    cASE_PitchLimiter pitchLimiter;
    cASE_HeightLimiter heightLimiter;
    // The tolerance absorbs the float error of sin, cos and the pitch read back from the matrix.
    EXPECT_NEAR(pitchLimiter.Measure(owner), pitch * 57.29578f, 1e-3f);
    EXPECT_FLOAT_EQ(heightLimiter.Measure(owner), 7.5f);
    EXPECT_EQ(pitchLimiter.Measure(nullptr), 0.0f);
    EXPECT_EQ(heightLimiter.Measure(nullptr), 0.0f);

    // A component created outside any entity, so its owner has no entity to measure.
    cEngineSound loose;
    EXPECT_EQ(pitchLimiter.Measure(&loose), 0.0f) << "an owner without an entity";
    EXPECT_FALSE(TestLimiter(&loose, pitchLimiter)) << "0 is not in the default range (-1, -1)";
}

}  // namespace
