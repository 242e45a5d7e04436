// How the position kinds move a particle: gravity, damping, wind, local motion and fixed points.

#include "engine/effects/particle/particle_pos.h"

#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/particle_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ParticlePos = ParticleTest;

constexpr float3 kNoWind{};

TEST_F(ParticlePos, GravityFallsFromRestAfterTheBirthTick)
{
    base->SetEmitShapeType(kEmitShapePoint);
    base->ParticlePos->GravitySensitivity = 1.0f;
    cParticlePosState state;
    state.Emit(*base->ParticlePos, *base->EmitShape, EffectRandom(), Translation(0.0f, 10.0f, 0.0f), float3{});
    state.Update(*base->ParticlePos, kMat4x3Identity, 0.0f, kNoWind);
    EXPECT_EQ(state.Position.y, 10.0f) << "the birth tick does not move";
    for (int32_t n = 1; n <= 40; ++n) {
        state.Update(*base->ParticlePos, kMat4x3Identity, 0.0f, kNoWind);
        EXPECT_NEAR(state.Velocity.y, -0.1635f * n, 1e-4f);
        EXPECT_NEAR(state.Position.y, 10.0f - 0.1635f * (n * (n - 1) / 2) / 60.0f, 1e-4f) << n;
    }
}

TEST_F(ParticlePos, DampingTakesItsFractionOfTheSpeedPerSecond)
{
    base->SetEmitShapeType(kEmitShapePoint);
    base->EmitShape->InheritSpeed = 1.0f;
    const struct {
        float damping;
        int32_t ticks;
        float speed;
    } kCases[] = {{0.5f, 60, 5.0f}, {1.0f, 1, 0.0f}, {0.0f, 60, 10.0f}};
    for (const auto& c : kCases) {
        base->ParticlePos->Damping = c.damping;
        cParticlePosState state;
        state.Emit(*base->ParticlePos, *base->EmitShape, EffectRandom(), kMat4x3Identity, float3{10.0f, 0.0f, 0.0f});
        state.Update(*base->ParticlePos, kMat4x3Identity, 0.0f, kNoWind);
        for (int32_t n = 0; n < c.ticks; ++n) {
            state.Update(*base->ParticlePos, kMat4x3Identity, 0.0f, kNoWind);
        }
        EXPECT_NEAR(state.Velocity.x, c.speed, 1e-3f) << "damping " << c.damping;
    }
}

TEST_F(ParticlePos, WindMovesWithoutChangingTheVelocity)
{
    base->SetEmitShapeType(kEmitShapePoint);
    base->ParticlePos->WindSensitivity = 1.0f;
    cParticlePosState state;
    state.Emit(*base->ParticlePos, *base->EmitShape, EffectRandom(), kMat4x3Identity, float3{});
    state.Update(*base->ParticlePos, kMat4x3Identity, 0.0f, float3{0.5f, 0.0f, 0.0f});
    state.Update(*base->ParticlePos, kMat4x3Identity, 0.0f, float3{0.5f, 0.0f, 0.0f});
    EXPECT_EQ(state.Position.x, 0.5f);
    EXPECT_EQ(state.Velocity.x, 0.0f);
}

TEST_F(ParticlePos, LocalParticlesFollowTheEmitter)
{
    base->ParticlePos->Local = true;
    base->EmitShape->MaxOrthoDeviation = 0.0f;
    cParticlePosState state;
    state.Emit(*base->ParticlePos, *base->EmitShape, EffectRandom(), Translation(1.0f, 0.0f, 0.0f), float3{});
    EXPECT_EQ(state.Position.x, 1.0f);
    mat4x3 turned = Translation(0.0f, 0.0f, 5.0f);
    Mat4x3SetColumn(turned, 1, float3{0.0f, 0.0f, 1.0f});
    Mat4x3SetColumn(turned, 2, float3{0.0f, -1.0f, 0.0f});
    state.Update(*base->ParticlePos, turned, 0.0f, kNoWind);
    EXPECT_FLOAT_EQ(state.Position.z, 5.0f + 1.0f / 60.0f) << "local particles move in their birth tick";
    EXPECT_EQ(state.Position.y, 0.0f);
    EXPECT_FLOAT_EQ(state.Velocity.z, 1.0f) << "along the turned Y axis";
}

TEST_F(ParticlePos, FixedAndCurvePositionsAreTakenInTheEmittersFrame)
{
    base->SetParticlePosType(kParticlePosFixed);
    base->ParticlePos->Pos = {0.0f, 1.0f, 0.0f};
    mat4x3 emitter = Translation(3.0f, 0.0f, 0.0f);
    Mat4x3SetColumn(emitter, 1, float3{0.0f, 0.0f, 2.0f});
    cParticlePosState state;
    state.Emit(*base->ParticlePos, *base->EmitShape, EffectRandom(), emitter, float3{});
    state.Update(*base->ParticlePos, emitter, 0.0f, kNoWind);
    EXPECT_EQ(state.Position.x, 3.0f);
    EXPECT_EQ(state.Position.z, 2.0f);

    base->SetParticlePosType(kParticlePosCurve);
    state.Emit(*base->ParticlePos, *base->EmitShape, EffectRandom(), emitter, float3{});
    state.Update(*base->ParticlePos, emitter, 1.0f, kNoWind);
    EXPECT_EQ(state.Position.x, 4.0f);
    EXPECT_EQ(state.Position.z, 3.0f);
}

}  // namespace
