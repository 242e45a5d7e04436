// When the emit timers give birth, how many records they ask for and how long they run,
// through a running emitter whose effect moves as the test says.

#include "engine/effects/particle/emit_timer.h"

#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/particle_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using EmitTimer = ParticleTest;

// The frames (from 1) in which the emitter gave birth, over `frames` steps.
std::vector<int32_t> BirthFrames(cSlowParticle& emitter, int32_t frames)
{
    // A frame counts as a birth only when the living count rose over the frame before, so a frame
    // where as many particles die as are born is missed; the first test sets a 10 s lifetime so
    // that none die within its 100 frames.
    std::vector<int32_t> births;
    int32_t living = emitter.LivingCount();
    for (int32_t frame = 1; frame <= frames; ++frame) {
        emitter.Step(1);
        if (emitter.LivingCount() > living) {
            births.push_back(frame);
        }
        living = emitter.LivingCount();
    }
    return births;
}

// A 0.5 s period is 30 frames at 60 steps a second, so births fall near frames 1, 31, 61 and 91,
// which makes four within 100 frames.
TEST_F(EmitTimer, ATimePeriodGivesBirthInTheFirstFrameAndThenOncePerPeriod)
{
    base->SetEmitTimerType(kEmitTimerTimePeriod);
    base->EmitTimer->TimePeriod = 0.5f;
    base->ParticleLifeTime->LifeTime = 10.0f;
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    const std::vector<int32_t> births = BirthFrames(*emitter, 100);
    ASSERT_EQ(births.size(), 4u);
    EXPECT_EQ(births[0], 1);
    for (size_t i = 1; i < births.size(); ++i) {
        EXPECT_NEAR(births[i] - births[i - 1], 30, 1) << "birth " << i;
    }
    EXPECT_FALSE(emitter->TimerState.Done);
}

// At 60 units a second the effect moves one unit a frame. One frame of 1/60 s holds two due times,
// 0 and 0.01 s, which are overdue by 1/60 s and by about 0.0067 s. Each birth moves back from x =
// 10 by 60 × its overdue time, 1.0 to 9.0 and 0.4 to 9.6.
TEST_F(EmitTimer, BirthsOfAFrameArePlacedBackByTheirOverdueTime)
{
    base->SetEmitTimerType(kEmitTimerTimePeriod);
    base->SetEmitShapeType(kEmitShapePoint);
    base->EmitTimer->TimePeriod = 0.01f;
    cSlowParticle* emitter = Play(Translation(10.0f, 0.0f, 0.0f));
    ASSERT_NE(emitter, nullptr);
    effect->SmoothMotion = true;
    effect->Velocity = {60.0f, 0.0f, 0.0f};
    effect->Acceleration = {};
    emitter->Step(1);
    ASSERT_EQ(emitter->LivingCount(), 2) << "1/60 s holds 1.67 periods";
    EXPECT_FLOAT_EQ(emitter->Particles[0].Pos.Position.x, 9.0f) << "due a whole frame ago";
    EXPECT_NEAR(emitter->Particles[1].Pos.Position.x, 9.6f, 1e-5f) << "due 0.0067 s ago";
}

// One unit of motion with a 0.5 step gives two births half a unit apart along x. The last step
// expects a 1000-unit jump in one frame to emit nothing and to leave the distance accumulator at
// zero.
TEST_F(EmitTimer, ADistanceStepPlacesBirthsAlongTheMotion)
{
    base->SetEmitTimerType(kEmitTimerDistanceStep);
    base->SetEmitShapeType(kEmitShapePoint);
    base->EmitTimer->DistanceStep = 0.5f;
    cSlowParticle* emitter = Play(Translation(10.0f, 0.0f, 0.0f));
    ASSERT_NE(emitter, nullptr);
    emitter->Step(1);
    EXPECT_EQ(emitter->LivingCount(), 0) << "an effect that does not move emits nothing";

    effect->SmoothMotion = true;
    effect->Velocity = {60.0f, 0.0f, 0.0f};
    effect->Acceleration = {};
    emitter->Step(1);
    ASSERT_EQ(emitter->LivingCount(), 2) << "one unit moved in the frame";
    EXPECT_FLOAT_EQ(emitter->Particles[0].Pos.Position.x, 9.0f);
    EXPECT_FLOAT_EQ(emitter->Particles[1].Pos.Position.x, 9.5f);

    effect->Velocity = {0.0f, 0.0f, 60000.0f};
    emitter->Step(1);
    EXPECT_EQ(emitter->LivingCount(), 2) << "a jump of a thousand units emits nothing";
    EXPECT_EQ(emitter->TimerState.DistanceAccumulator, 0.0f);
}

// The accumulator starting at 1 gives the single birth in frame 1. The curve's one second ends
// near step 60, so Done is checked false after 59 steps and true after 61, to allow for the float
// time sum.
TEST_F(EmitTimer, TheDefaultDensityCurveEmitsOnceAndIsDoneAfterOneSecond)
{
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    const std::vector<int32_t> births = BirthFrames(*emitter, 59);
    EXPECT_EQ(births, std::vector<int32_t>{1}) << "the accumulator starts at 1; the curve adds below 1 in a second";
    EXPECT_FALSE(emitter->TimerState.Done);
    emitter->Step(1);
    emitter->Step(1);
    EXPECT_TRUE(emitter->TimerState.Done) << "a second of frames, give or take the float sum";
    EXPECT_EQ(base->GetDuration(false), 2.0f + 1.0f);
}

// The first step starts the curve; after it, the curve time is expected to wrap below 1 on every
// one of the 200 steps.
TEST_F(EmitTimer, ALoopingDensityCurveStartsAgainAndIsNeverDone)
{
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    base->EmitTimer->LoopCurve = true;
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    emitter->Step(1);
    for (int32_t frame = 0; frame < 200; ++frame) {
        emitter->Step(1);
        EXPECT_LT(emitter->TimerState.CurveTime, 1.0f);
    }
    EXPECT_FALSE(emitter->TimerState.Done);
    EXPECT_TRUE(emitter->IsLooping());
}

// A flat 7230 per second is 7230 / 60 = 120.5 due per frame. Frame 1 emits the starting 1 plus 120
// and keeps 0.5. Frame 2 adds 120.5 to that 0.5 and emits 121, for 242 in all. The limit of 1000
// keeps the cap out of the way.
TEST_F(EmitTimer, AHighDensityEmitsEveryWholeParticleAndKeepsTheFraction)
{
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    base->EmitTimer->ParticleLimit = 1000;
    base->EmitTimer->DensityCurve.Clear();
    base->EmitTimer->DensityCurve.PushBack(cSplineKeyFloat{0.0f, 7230.0f, 0.0f});
    base->EmitTimer->DensityCurve.PushBack(cSplineKeyFloat{10.0f, 7230.0f, 0.0f});
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    emitter->Step(1);
    EXPECT_EQ(emitter->LivingCount(), 121) << "1 + 120.5 due";
    EXPECT_NEAR(emitter->TimerState.DensityAccumulator, 0.5f, 1e-3f);
    emitter->Step(1);
    EXPECT_EQ(emitter->LivingCount(), 242);
}

TEST_F(EmitTimer, AnEmptyDensityCurveIsDoneAtOnce)
{
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    base->EmitTimer->DensityCurve.Clear();
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    emitter->Step(1);
    EXPECT_TRUE(emitter->TimerState.Done);
    EXPECT_TRUE(emitter->Finished);
    EXPECT_EQ(emitter->LivingCount(), 0);
}

TEST_F(EmitTimer, CapacitiesAndDurations)
{
    const struct {
        int32_t kind;
        float period;
        int32_t capacity;
        float preview, duration;
    } kCases[] = {
        {kEmitTimerAllAtStart, 1.0f, 1, 2.5f, 2.5f},
        {kEmitTimerTimePeriod, 1.0f, 3, kParticlePreview, kParticleEndless},
        {kEmitTimerTimePeriod, -4.0f, 251, kParticlePreview, kParticleEndless},
        {kEmitTimerDistanceStep, 1.0f, 256, kParticlePreview, kParticleEndless},
        {kEmitTimerDensityCurve, 1.0f, 256, 3.5f, 3.5f},
    };
    // Every case shares this 2.5 s lifetime. The table expects 3 records for a 1 s period over it,
    // and all-at-start to last just the lifetime. It expects the density curve to last the
    // lifetime plus its one second, 3.5 s, and a negative particle count to give no capacity.
    base->ParticleLifeTime->LifeTime = 2.5f;
    for (const auto& c : kCases) {
        base->SetEmitTimerType(c.kind);
        base->EmitTimer->TimePeriod = c.period;
        EXPECT_EQ(base->EmitTimer->GetCapacity(base->MaxLifeTime(false)), c.capacity) << c.kind;
        EXPECT_EQ(base->GetDuration(true), c.preview) << c.kind;
        EXPECT_EQ(base->GetDuration(false), c.duration) << c.kind;
    }
    base->SetEmitTimerType(kEmitTimerAllAtStart);
    base->EmitTimer->ParticleCount = -5;
    EXPECT_EQ(base->EmitTimer->GetCapacity(1.0f), 0);
}

}  // namespace
