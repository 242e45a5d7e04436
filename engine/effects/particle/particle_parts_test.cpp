// The per-particle parts one at a time: life time, UV frames, colour, size, roll, axis and the
// emit orientation, each driven through its state with the template's part.

#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/particle_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using ParticleParts = ParticleTest;

TEST_F(ParticleParts, FadingRisesHoldsFallsAndDiesWhenTheAgeReachesTheLife)
{
    // The expected factors fit a linear rise over the first 15 ticks (6/15 = 0.4) and a linear
    // fall over the last 60 ticks of the 120-tick, 2 s life: at 90 ticks 30/60 = 0.5, at 114 ticks
    // 6/60 = 0.1.
    base->SetParticleLifeTimeType(kParticleLifeFading);
    const cParticleLifeTime& part = *base->ParticleLifeTime;
    cParticleLifeTimeState state;
    state.Emit(part, EffectRandom());
    EXPECT_EQ(state.LifeFactor, 0.0f);
    const struct {
        int32_t ticks;
        float factor;
    } kCases[] = {{6, 0.4f}, {15, 1.0f}, {30, 1.0f}, {60, 1.0f}, {90, 0.5f}, {114, 0.1f}};
    int32_t ticks = 0;
    for (const auto& c : kCases) {
        for (; ticks < c.ticks; ++ticks) {
            state.Update(part, false, false);
        }
        EXPECT_NEAR(state.LifeFactor, c.factor, 1e-4f) << "after " << c.ticks << " ticks";
        EXPECT_TRUE(state.Alive);
    }
    // The loop ends on the first update whose age reaches the life, so the age just before it must
    // still be under 2 s.
    float before = state.Age;
    while (state.Alive) {
        before = state.Age;
        state.Update(part, false, false);
    }
    EXPECT_LT(before, 2.0f);
    EXPECT_GE(state.Age, 2.0f);
    EXPECT_TRUE(state.UpdateWhenHidden);
}

TEST_F(ParticleParts, RandomRatioStretchesLivesAndTheMaxLife)
{
    // Age speeds fall in [1 - 0.5, 1 + 0.5). The slowest one, 0.5, stretches the 2 s life to 2 /
    // 0.5 = 4 s, which is what MaxLifeTime reports.
    base->ParticleLifeTime->RandomRatio = 0.5f;
    EXPECT_FLOAT_EQ(base->MaxLifeTime(false), 4.0f);
    for (int32_t i = 0; i < 50; ++i) {
        cParticleLifeTimeState state;
        state.Emit(*base->ParticleLifeTime, EffectRandom());
        EXPECT_GE(state.AgeSpeed, 0.5f);
        EXPECT_LT(state.AgeSpeed, 1.5f);
    }
}

TEST_F(ParticleParts, MaxLifeTimeOfEachKind)
{
    // A 4 x 4 grid has 16 frames. At 30 fps each frame lasts 2 ticks, so a single pass takes 16 *
    // 2 / 60 s, the sprite-once life below.
    base->ParticleUV->TextureColumns = 4;
    base->ParticleUV->TextureRows = 4;
    base->ParticleUV->FrameRate = 30;
    const struct {
        int32_t kind;
        bool loop;
        float life, preview;
    } kCases[] = {
        {kParticleLifeSimple, false, 2.0f, 2.0f},
        {kParticleLifeSpriteAnimOnce, false, 16.0f * 2.0f / 60.0f, 16.0f * 2.0f / 60.0f},
        {kParticleLifeAlphaCurve, false, 1.0f, 1.0f},
        {kParticleLifeAlphaCurve, true, kParticleEndless, 1.0f},
        {kParticleLifeInfinite, false, kParticleEndless, kParticlePreview},
        {kParticleLifeInfinite, true, kParticleEndless, 1.0f},
        {kParticleLifeEffectOnce, false, kParticleEndless, kParticlePreview},
    };
    // Each pass changes the kind and then sets LoopCurve on the new part. Endless kinds report
    // kParticlePreview in preview mode, except when looping, where they report 1.
    for (const auto& c : kCases) {
        base->SetParticleLifeTimeType(c.kind);
        base->ParticleLifeTime->LoopCurve = c.loop;
        EXPECT_FLOAT_EQ(base->MaxLifeTime(false), c.life) << c.kind << " loop " << c.loop;
        EXPECT_FLOAT_EQ(base->MaxLifeTime(true), c.preview) << c.kind << " loop " << c.loop;
    }
    base->SetParticleLifeTimeType(kParticleLifeSpriteAnimOnce);
    // A frame rate of 0 means the animation never advances, so the life has no end.
    base->ParticleUV->FrameRate = 0;
    EXPECT_EQ(base->MaxLifeTime(false), kParticleEndless) << "a still animation never ends";
    EXPECT_EQ(base->MaxLifeTime(true), kParticlePreview);
}

TEST_F(ParticleParts, AlphaCurvesLoopFromTheirStartAndAnEmptyOneIsOpaqueWithNoLength)
{
    base->SetParticleLifeTimeType(kParticleLifeAlphaCurve);
    cParticleLifeTime& part = *base->ParticleLifeTime;
    // With looping on, the age is expected to wrap back before reaching 1 across 200 ticks, so the
    // particle never dies.
    part.LoopCurve = true;
    part.StartLength = 0.5f;
    cParticleLifeTimeState state;
    state.Emit(part, EffectRandom());
    EXPECT_EQ(state.LifeFactor, 1.0f) << "the first key's value";
    float highest = 0.0f;
    for (int32_t tick = 0; tick < 200; ++tick) {
        state.Update(part, false, false);
        highest = std::max(highest, state.Age);
        EXPECT_TRUE(state.Alive);
    }
    EXPECT_LT(highest, 1.0f);

    // An empty curve gives full opacity at birth and a length of 0, so the first update kills the
    // particle.
    part.AlphaCurve.Clear();
    part.LoopCurve = false;
    state.Emit(part, EffectRandom());
    EXPECT_EQ(state.LifeFactor, 1.0f);
    EXPECT_EQ(base->MaxLifeTime(false), 0.0f);
    state.Update(part, false, false);
    EXPECT_FALSE(state.Alive);
}

TEST_F(ParticleParts, EffectOnceParticlesLiveTwoTicksWithoutASubEffect)
{
    base->SetParticleLifeTimeType(kParticleLifeEffectOnce);
    const cParticleLifeTime& part = *base->ParticleLifeTime;
    cParticleLifeTimeState lone;
    cParticleLifeTimeState held;
    lone.Emit(part, EffectRandom());
    held.Emit(part, EffectRandom());
    // The third argument marks a particle that holds a sub-effect. Without one, the particle dies
    // on its second update; with one, it stays alive.
    lone.Update(part, false, false);
    held.Update(part, false, true);
    EXPECT_TRUE(lone.Alive);
    lone.Update(part, false, false);
    held.Update(part, false, true);
    EXPECT_FALSE(lone.Alive);
    EXPECT_TRUE(held.Alive);
}

TEST_F(ParticleParts, SpriteAnimationsStepThroughTheirFramesAndCompleteOnTheWrap)
{
    base->SetParticleUVType(kParticleUVSpriteAnim);
    cParticleUV& part = *base->ParticleUV;
    part.TextureColumns = 4;
    part.TextureRows = 4;
    // ticksPerFrame is 1 at 60 fps and 2 at 30 fps. The frame index is the update count divided by
    // it, modulo 16. Completed is true only on the update where the index wraps back to 0.
    for (const int32_t rate : {60, 30}) {
        part.FrameRate = rate;
        const int32_t ticksPerFrame = 60 / rate;
        cParticleUVState state;
        state.Emit(part, EffectRandom());
        EXPECT_EQ(state.Output[2], 0.0f);
        EXPECT_TRUE(state.UpdateWhenHidden);
        for (int32_t n = 1; n <= 16 * ticksPerFrame; ++n) {
            state.Update(part);
            EXPECT_EQ(state.FrameIndex, (n / ticksPerFrame) % 16) << rate << " fps, update " << n;
            EXPECT_EQ(state.Completed, n == 16 * ticksPerFrame) << rate << " fps, update " << n;
        }
        // Output[0] and Output[1] carry the grid's column and row counts.
        EXPECT_EQ(state.Output[0], 4.0f);
        EXPECT_EQ(state.Output[1], 4.0f);
    }
}

TEST_F(ParticleParts, FramesComeFromTheGridAndAGridBelowOneIsOneFrame)
{
    base->SetParticleUVType(kParticleUVRandomFrame);
    cParticleUV& part = *base->ParticleUV;
    part.TextureColumns = 2;
    part.TextureRows = 2;
    bool seen[4] = {};
    // A random frame is picked once at emission from the 2 x 2 grid. After 64 emissions all four
    // frames are expected to have appeared, and Output[2] keeps the picked frame after an update.
    for (int32_t i = 0; i < 64; ++i) {
        cParticleUVState state;
        state.Emit(part, EffectRandom());
        ASSERT_GE(state.FrameIndex, 0);
        ASSERT_LT(state.FrameIndex, 4);
        seen[state.FrameIndex] = true;
        state.Update(part);
        EXPECT_EQ(state.Output[2], static_cast<float>(state.FrameIndex)) << "fixed for the particle's life";
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);

    // A column count of 0 and a row count of -3 are both treated as 1, giving a single frame. Type
    // is set directly on the part, so the same part object is reused.
    part.TextureColumns = 0;
    part.TextureRows = -3;
    part.Type = kParticleUVSpriteAnim;
    cParticleUVState state;
    state.Emit(part, EffectRandom());
    state.Update(part);
    EXPECT_TRUE(state.Completed) << "one frame wraps at once";
    EXPECT_EQ(state.Output[0], 1.0f);
    EXPECT_EQ(state.Output[1], 1.0f);
}

TEST_F(ParticleParts, ColourOffsetsShiftTheChannelsButNeverTheAlpha)
{
    const cColor base200{{200, 100, 0, 77}};
    cParticleColor& part = *base->ParticleColor;
    // Both generators start from seed 99. If emission drew a number at factor 0, the two next
    // values would differ.
    cRandom twin;
    twin.Seed(99);
    EffectRandom().Seed(99);
    cParticleColorState state;
    state.Emit(part, base200, EffectRandom());
    EXPECT_EQ(state.Color, base200) << "factor 0 gives the base colour";
    EXPECT_EQ(EffectRandom().Next(), twin.Next()) << "factor 0 draws nothing";

    // With factor 1, the offset lies within ±255 and is added to each colour channel with clamping
    // to 0..255. Channel 3 (alpha) keeps the base colour's 77.
    part.RandomFactor = 1.0f;
    for (int32_t i = 0; i < 32; ++i) {
        state.Emit(part, base200, EffectRandom());
        EXPECT_EQ(state.Color.channel[0], std::clamp(200 + state.ColorOffset, 0, 255));
        EXPECT_EQ(state.Color.channel[3], 77);
        EXPECT_LE(std::abs(state.ColorOffset), 255);
    }
}

TEST_F(ParticleParts, ColourCurvesColourByAgeAndAnEmptyCurveKeepsTheBaseColour)
{
    base->SetParticleColorType(kParticleColorCurve);
    cParticleColor& part = *base->ParticleColor;
    // Only the second key's colour changes. The first key stays white, and that is what emission
    // gives without evaluating the curve.
    part.ColorCurve[1].color = cColor{{0, 0, 0, 0}};
    const cColor display{{10, 20, 30, 40}};
    cParticleColorState state;
    state.Emit(part, display, EffectRandom());
    EXPECT_EQ(state.Color, kColorWhite) << "the first key, not evaluated";
    state.Update(part, 5.0f);
    EXPECT_EQ(state.Color, (cColor{{0, 0, 0, 0}})) << "past the last key the last key holds";

    // With no keys, the display colour passed at emission is kept through updates.
    part.ColorCurve.Clear();
    state.Emit(part, display, EffectRandom());
    state.Update(part, 0.5f);
    EXPECT_EQ(state.Color, display);
}

TEST_F(ParticleParts, SizesFollowTheirKindAndRandomFactor)
{
    cParticleSize& part = *base->ParticleSize;
    // A random factor of 0.5 around a size of 2 keeps sizes within [1, 3], with width always equal
    // to height.
    part.RandomFactor = 0.5f;
    part.Size = 2.0f;
    for (int32_t i = 0; i < 64; ++i) {
        cParticleSizeState state;
        state.Emit(part, EffectRandom());
        EXPECT_EQ(state.Width, state.Height);
        EXPECT_GE(state.Height, 1.0f);
        EXPECT_LE(state.Height, 3.0f);
    }

    part.RandomFactor = 0.0f;
    // A kind change destroys the old part, so `part` no longer refers to the template's size part.
    // A fresh reference is taken from the template.
    base->SetParticleSizeType(kParticleSizeSimpleCurve);
    cParticleSize& curve = *base->ParticleSize;
    // Width is the height times Ratio: 1 * 2 = 2 at birth. The default curve gives 0.5 at age 0.5
    // and 0 from its end onward.
    curve.Ratio = 2.0f;
    cParticleSizeState state;
    state.Emit(curve, EffectRandom());
    EXPECT_EQ(state.Height, 1.0f);
    EXPECT_EQ(state.Width, 2.0f);
    state.Update(curve, 0.5f);
    EXPECT_FLOAT_EQ(state.Height, 0.5f);
    state.Update(curve, 3.0f);
    EXPECT_EQ(state.Height, 0.0f) << "the curve ends at 0 and stays there";

    curve.SimpleCurve.Clear();
    state.Emit(curve, EffectRandom());
    EXPECT_EQ(state.Height, 0.0f) << "an empty curve gives size 0";

    // The general curve drives width as well. With Ratio 1 it starts at 1 and falls to 0.5 at age
    // 0.5.
    base->SetParticleSizeType(kParticleSizeGeneralCurve);
    base->ParticleSize->Ratio = 1.0f;
    state.Emit(*base->ParticleSize, EffectRandom());
    EXPECT_EQ(state.Width, 1.0f);
    state.Update(*base->ParticleSize, 0.5f);
    EXPECT_FLOAT_EQ(state.Width, 0.5f);
}

TEST_F(ParticleParts, RollTurnsBySpeedPerTickAndReversesAtRandom)
{
    cParticleRoll& part = *base->ParticleRoll;
    // A spread of {1, 1} fixes the roll speed at 1 per second. Thirty ticks of 1/60 s give an
    // angle of 0.5.
    part.RollSpread = {1.0f, 1.0f};
    part.RandomDir = false;
    cParticleRollState state;
    state.Emit(part, EffectRandom());
    EXPECT_EQ(state.RollAngle, 0.0f);
    EXPECT_FALSE(state.UpdateWhenHidden);
    for (int32_t n = 1; n <= 30; ++n) {
        state.Update(part, 0.0f);
    }
    EXPECT_NEAR(state.Angle, 30.0f / 60.0f, 1e-5f);

    part.RandomDir = true;
    // InitialRollRandom 1 starts the angle anywhere within ±pi. A random direction reverses about
    // half of 200 particles, hence the 60..140 window.
    part.InitialRollRandom = 1.0f;
    int32_t reversed = 0;
    for (int32_t i = 0; i < 200; ++i) {
        state.Emit(part, EffectRandom());
        EXPECT_LE(std::abs(state.RollAngle), 3.1415927f);
        reversed += state.Reverse ? 1 : 0;
    }
    EXPECT_GT(reversed, 60);
    EXPECT_LT(reversed, 140);

    // Only the accel-curve kind needs updates while hidden. Its speed gains curve(0) / 60 at age 0
    // and is back to 0 by age 1.
    base->SetParticleRollType(kParticleRollAccelCurve);
    base->ParticleRoll->RollSpread = {0.0f, 0.0f};
    base->ParticleRoll->InitialRollRandom = 0.0f;
    base->ParticleRoll->RandomDir = false;
    state.Emit(*base->ParticleRoll, EffectRandom());
    EXPECT_TRUE(state.UpdateWhenHidden);
    state.Update(*base->ParticleRoll, 0.0f);
    EXPECT_FLOAT_EQ(state.RollSpeed, 1.0f / 60.0f) << "speeds up by the curve at age 0";
    state.Update(*base->ParticleRoll, 1.0f);
    EXPECT_FLOAT_EQ(state.RollSpeed, 0.0f) << "and slows down by its end";
}

TEST_F(ParticleParts, AxesFollowTheirKindAndKeepTheLastDirectionForAZeroVector)
{
    cParticleAxisState state;
    const float3 emitterY{0.0f, 0.0f, 1.0f};
    // The default kind aligns the axis with the velocity (the third argument). A zero vector
    // leaves the axis as it was, and (3, 4, 0) normalises to (0.6, 0.8, 0).
    state.Emit(*base->ParticleAxis, emitterY);
    EXPECT_EQ(state.Axis.z, 1.0f) << "born along the emitter's Y axis";
    state.Update(*base->ParticleAxis, float3{}, float3{0.0f, 0.0f, 0.0f}, float3{});
    EXPECT_EQ(state.Axis.z, 1.0f) << "a particle at rest keeps its axis";
    state.Update(*base->ParticleAxis, float3{}, float3{3.0f, 4.0f, 0.0f}, float3{});
    EXPECT_FLOAT_EQ(state.Axis.x, 0.6f);
    EXPECT_FLOAT_EQ(state.Axis.y, 0.8f);

    // With Revert, the pivotal axis points from the particle towards the pivot. When the first and
    // last arguments coincide, the direction is zero and the axis is kept.
    base->SetParticleAxisType(kParticleAxisPivotal);
    base->ParticleAxis->Revert = true;
    state.Update(*base->ParticleAxis, float3{5.0f, 0.0f, 0.0f}, float3{}, float3{5.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(state.Axis.x, 0.6f) << "a particle at the pivot keeps its axis";
    state.Update(*base->ParticleAxis, float3{0.0f, 2.0f, 0.0f}, float3{}, float3{});
    EXPECT_EQ(state.Axis.y, -1.0f);

    // TakeOver copies Revert into the new vertical part, which then points the axis down the Y
    // axis whatever the velocity.
    base->SetParticleAxisType(kParticleAxisVertical);
    EXPECT_TRUE(base->ParticleAxis->Revert) << "Revert is carried over";
    state.Emit(*base->ParticleAxis, emitterY);
    state.Update(*base->ParticleAxis, float3{1, 1, 1}, float3{1, 0, 0}, float3{});
    EXPECT_EQ(state.Axis.y, -1.0f);
    EXPECT_EQ(state.Axis.x, 0.0f);
}

TEST_F(ParticleParts, OrientationKindsFixTheRotationAndKeepTheTranslation)
{
    // Column 3 holds the translation, and each orientation kind is expected to keep it. Down
    // negates columns 1 and 2 of the rotation.
    Mat4x3SetColumn(base->EmitOrientation->LocalMatrix, 3, float3{1.0f, 2.0f, 3.0f});
    base->SetEmitOrientationType(kEmitOrientationDown);
    const mat4x3& down = base->EmitOrientation->LocalMatrix;
    EXPECT_EQ(Mat4x3Column(down, 1).y, -1.0f);
    EXPECT_EQ(Mat4x3Column(down, 2).z, -1.0f);
    EXPECT_EQ(Mat4x3Column(down, 3).z, 3.0f);

    base->SetEmitOrientationType(kEmitOrientationLeft);
    // Switching to Free keeps the rotation set by Left rather than resetting it.
    base->SetEmitOrientationType(kEmitOrientationFree);
    const mat4x3& free = base->EmitOrientation->LocalMatrix;
    EXPECT_EQ(Mat4x3Column(free, 1).x, -1.0f) << "Free starts from the Left rotation";
    EXPECT_EQ(Mat4x3Column(free, 3).y, 2.0f);
}

}  // namespace
