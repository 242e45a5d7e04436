// Where the emit shapes place particles and how fast they send them, draw for draw.

#include "engine/effects/particle/emit_shape.h"

#include "engine/effects/particle/particle_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EmitShape = ParticleTest;

// A frame turned a quarter turn about Z (X points up, Y to -X) and placed at (5, 6, 7).
mat4x3 TurnedFrame()
{
    // Translation's Z column is left as it is; only X and Y are replaced.
    mat4x3 m = Translation(5.0f, 6.0f, 7.0f);
    Mat4x3SetColumn(m, 0, float3{0.0f, 1.0f, 0.0f});
    Mat4x3SetColumn(m, 1, float3{-1.0f, 0.0f, 0.0f});
    return m;
}

TEST_F(EmitShape, APointInheritsTheEffectsVelocityAtTheTranslation)
{
    // Point draws nothing, so the result depends only on the frame's translation and the inherited
    // velocity times 1.
    base->SetEmitShapeType(kEmitShapePoint);
    base->EmitShape->InheritSpeed = 1.0f;
    float3 position, velocity;
    base->EmitShape->GeneratePosition(TurnedFrame(), float3{1.0f, -2.0f, 3.0f}, position, velocity, EffectRandom());
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.z, 7.0f);
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(velocity.y, -2.0f);
    EXPECT_EQ(velocity.z, 3.0f);
}

TEST_F(EmitShape, AFixedSpeedDrawsNothingAndARangeDrawsOnce)
{
    base->SetEmitShapeType(kEmitShapeSprayAngle);
    cEmitShape& shape = *base->EmitShape;
    shape.RollAngle = 0.0f;
    shape.PitchAngle = 0.0f;
    shape.EmitDistance = 2.0f;
    shape.EmitSpeed = {3.0f, 3.0f};
    // A twin generator with the same seed shows whether GeneratePosition drew anything: equal next
    // values mean no draws.
    cRandom twin;
    twin.Seed(5);
    EffectRandom().Seed(5);
    float3 position, velocity;
    shape.GeneratePosition(TurnedFrame(), float3{}, position, velocity, EffectRandom());
    EXPECT_EQ(EffectRandom().Next(), twin.Next()) << "no angle and no speed drawn";
    // Frame Y is (-1, 0, 0) and the speed is 3, so velocity.x is -3. position.x is 5 + (-1) * 2 =
    // 3.
    EXPECT_FLOAT_EQ(velocity.x, -3.0f) << "along the frame's Y axis";
    EXPECT_FLOAT_EQ(position.x, 3.0f) << "EmitDistance along it";

    shape.EmitSpeed = {2.0f, 5.0f};
    // With a true range, the drawn speed lies in [2, 5) along -X.
    for (int32_t i = 0; i < 32; ++i) {
        shape.GeneratePosition(TurnedFrame(), float3{}, position, velocity, EffectRandom());
        EXPECT_GE(-velocity.x, 2.0f);
        EXPECT_LT(-velocity.x, 5.0f);
    }
}

TEST_F(EmitShape, SpraySimpleWithoutDeviationSendsAlongTheEmitAxis)
{
    // There is no SetEmitShapeType call: this relies on the default Type being SpraySimple and the
    // default speed being {1, 1}.
    base->EmitShape->MaxOrthoDeviation = 0.0f;
    float3 position, velocity;
    base->EmitShape->GeneratePosition(TurnedFrame(), float3{}, position, velocity, EffectRandom());
    EXPECT_EQ(velocity.x, -1.0f);
    EXPECT_EQ(velocity.y, 0.0f);
    EXPECT_EQ(position.y, 6.0f);
}

TEST_F(EmitShape, ARectangleSpreadsHalfItsWidthEachSideAlongX)
{
    base->SetEmitShapeType(kEmitShapeRect);
    base->EmitShape->Width = 4.0f;
    // A Height and Depth of 0 make Symmetric return -0 without a draw, which compares equal to 0
    // for position.y.
    base->EmitShape->Height = 0.0f;
    base->EmitShape->Depth = 0.0f;
    float lowest = 0.0f, highest = 0.0f;
    for (int32_t i = 0; i < 200; ++i) {
        float3 position, velocity;
        base->EmitShape->GeneratePosition(kMat4x3Identity, float3{}, position, velocity, EffectRandom());
        EXPECT_GE(position.x, -2.0f);
        EXPECT_LE(position.x, 2.0f);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_EQ(velocity.y, 1.0f);
        lowest = std::min(lowest, position.x);
        highest = std::max(highest, position.x);
    }
    // Over 200 draws the extremes must come close to both ends, which shows the whole width is
    // used.
    EXPECT_LT(lowest, -1.8f);
    EXPECT_GT(highest, 1.8f);
}

TEST_F(EmitShape, CirclesTurnAboutTheWorldVerticalWhateverTheFrame)
{
    base->SetEmitShapeType(kEmitShapeCircle);
    base->EmitShape->Radius = {2.0f, 2.0f};
    // Only Y and Z are tilted. X stays as Translation leaves it, and the circle turns X about
    // world Y, so position.y stays 1.
    mat4x3 tilted = Translation(1.0f, 1.0f, 1.0f);
    Mat4x3SetColumn(tilted, 1, float3{0.0f, 0.0f, 1.0f});
    Mat4x3SetColumn(tilted, 2, float3{0.0f, -1.0f, 0.0f});
    for (int32_t i = 0; i < 32; ++i) {
        float3 position, velocity;
        base->EmitShape->GeneratePosition(tilted, float3{}, position, velocity, EffectRandom());
        EXPECT_FLOAT_EQ(position.y, 1.0f) << "on the horizontal circle";
        EXPECT_NEAR(Length(position - float3{1.0f, 1.0f, 1.0f}), 2.0f, 1e-5f);
        EXPECT_NEAR(velocity.y, 0.0f, 1e-6f);
    }
}

TEST_F(EmitShape, ASphereIgnoresTheFramesRotation)
{
    base->SetEmitShapeType(kEmitShapeSphere);
    float3 straight[8], turned[8], velocity;
    // Reseeding before each run gives both frames the same draws, so any difference would come
    // from the frame's rotation.
    EffectRandom().Seed(77);
    for (float3& p : straight) {
        base->EmitShape->GeneratePosition(Translation(5.0f, 6.0f, 7.0f), float3{}, p, velocity, EffectRandom());
    }
    EffectRandom().Seed(77);
    for (float3& p : turned) {
        base->EmitShape->GeneratePosition(TurnedFrame(), float3{}, p, velocity, EffectRandom());
    }
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(straight[i].x, turned[i].x);
        EXPECT_EQ(straight[i].y, turned[i].y);
        // The default Radius of {1, 1} puts every point exactly 1 from the translation.
        EXPECT_NEAR(Length(straight[i] - float3{5.0f, 6.0f, 7.0f}), 1.0f, 1e-5f);
    }
}

}  // namespace
