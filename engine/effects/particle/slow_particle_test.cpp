/*
 * Exercises cSlowParticleBase and cSlowParticle through the ParticleTest fixture. The fixture
 * supplies base, an emitter template inside effectTemplate, along with Play to start an emitter,
 * Living to count its particles and MakeEffect to build another effect. The first tests cover the
 * template's parts and the rules of the set-type operations. The middle tests step emitters and
 * check emission, capacity, catch-up and hidden stepping by counts and ages. The last tests cover
 * validation, sub-effect cycles and curve fitting.
 */
#include "engine/effects/particle/slow_particle.h"

#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource.h"
#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/particle_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SlowParticle = ParticleTest;

// A resource that holds an effect template, as an effect file's resource does.
class cHeldEffectResource : public cResource {
    BRISOLT_CLASS(cHeldEffectResource, cResource);

public:
    cObject* GetContent() override { return Held; }

    cEffectBase* Held = nullptr;
};

}  // namespace

BRISOLT_REGISTER_CLASS(cHeldEffectResource);

namespace {

// The display and emit shape are checked by kind; every other family must have type 0 and the
// matching class, and the orientation's local matrix starts as identity.
TEST_F(SlowParticle, NewTemplateHasTheDefaultParts)
{
    EXPECT_EQ(base->ParticleDisplayType, kParticleDisplaySprite);
    EXPECT_TRUE(base->ParticleDisplay->IsA(cSpriteParticleDisplay::Class()));
    EXPECT_EQ(base->EmitShapeType, kEmitShapeSpraySimple);
    EXPECT_TRUE(base->EmitShape->IsA(cSpraySimpleEmitShape::Class()));
    EXPECT_EQ(base->EmitShape->Type, kEmitShapeSpraySimple);
    EXPECT_TRUE(base->EmitTimer->IsA(cAllAtStartEmitTimer::Class()));
    const struct {
        int32_t type;
        const cObject* part;
        const cClassRecord* kind;
    } kZeroKinds[] = {
        {base->EmitTimerType, base->EmitTimer, cAllAtStartEmitTimer::Class()},
        {base->ParticleLifeTimeType, base->ParticleLifeTime, cSimpleParticleLifeTime::Class()},
        {base->ParticleUVType, base->ParticleUV, cSimpleParticleUV::Class()},
        {base->ParticleSizeType, base->ParticleSize, cSimpleParticleSize::Class()},
        {base->ParticleColorType, base->ParticleColor, cSimpleParticleColor::Class()},
        {base->ParticlePosType, base->ParticlePos, cSimpleParticlePos::Class()},
        {base->ParticleRollType, base->ParticleRoll, cSimpleParticleRoll::Class()},
        {base->ParticleAxisType, base->ParticleAxis, cMoveDirParticleAxis::Class()},
        {base->EmitOrientationType, base->EmitOrientation, cFreeEmitOrientation::Class()},
    };
    for (const auto& entry : kZeroKinds) {
        EXPECT_EQ(entry.type, 0) << entry.kind->Name();
        EXPECT_EQ(entry.part->GetClass(), entry.kind);
    }
    EXPECT_EQ(base->DisplayWrapper.SpriteSpanHack, kDisplaySprite);
    EXPECT_TRUE(Mat4x3Equal(base->EmitOrientation->LocalMatrix, kMat4x3Identity));
}

// A kind class shows its own settings and hides those of its family's other kinds: for the
// time-period timer, TimePeriod shows, ParticleCount is hidden, and Type is hidden as well.
TEST_F(SlowParticle, KindClassesShowOnlyTheirProperties)
{
    const cProperty* shown = cTimePeriodEmitTimer::Class()->Properties().FindProperty("TimePeriod");
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->HasAttribute(kPropAttrHidden));
    const cProperty* hidden = cTimePeriodEmitTimer::Class()->Properties().FindProperty("ParticleCount");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->HasAttribute(kPropAttrHidden));
    const cProperty* type = cTimePeriodEmitTimer::Class()->Properties().FindProperty("Type");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->HasAttribute(kPropAttrHidden));
}

// Setting the current kind again keeps the same part object, and its ParticleCount of 7 survives.
TEST_F(SlowParticle, SettingTheSameTypeKeepsThePart)
{
    cEmitTimer* timer = base->EmitTimer;
    timer->ParticleCount = 7;
    base->SetEmitTimerType(kEmitTimerAllAtStart);
    EXPECT_EQ(base->EmitTimer, timer);
    EXPECT_EQ(base->EmitTimer->ParticleCount, 7);
}

// Going density curve, then time period, then density curve brings back the three-key curve (two
// default keys plus the pushed one, value 5 at index 2) and the limit of 33, so settings carry
// across kinds.
TEST_F(SlowParticle, SwitchingKindsCarriesSettingsAndMovesCurves)
{
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    base->EmitTimer->DensityCurve.PushBack(cSplineKeyFloat{2.0f, 5.0f, 0.0f});
    base->EmitTimer->ParticleLimit = 33;
    base->SetEmitTimerType(kEmitTimerTimePeriod);
    EXPECT_TRUE(base->EmitTimer->IsA(cTimePeriodEmitTimer::Class()));
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    ASSERT_EQ(base->EmitTimer->DensityCurve.Count(), 3);
    EXPECT_EQ(base->EmitTimer->DensityCurve[2].value, 5.0f);
    EXPECT_EQ(base->EmitTimer->ParticleLimit, 33);
    EXPECT_EQ(base->EmitTimer->Type, kEmitTimerDensityCurve);
}

// 8 and -1 lie outside the emit-shape family and change neither the part nor its type; the
// physical-fluid position kind is still accepted.
TEST_F(SlowParticle, ATypeOutsideItsFamilyIsRefused)
{
    cEmitShape* shape = base->EmitShape;
    base->SetEmitShapeType(8);
    base->SetEmitShapeType(-1);
    EXPECT_EQ(base->EmitShape, shape);
    EXPECT_EQ(base->EmitShapeType, kEmitShapeSpraySimple);
    base->SetParticlePosType(kParticlePosPhysicalFluid);
    EXPECT_TRUE(base->ParticlePos->IsA(cPhysicalFluidParticlePos::Class())) << "3 is made though not listed";
}

// The cases run in order on one template, so the Model case expects the Span geometry left by the
// case before it.
TEST_F(SlowParticle, DisplayKindsSetTheGeometryKind)
{
    const struct {
        int32_t display;
        int32_t geometry;
    } kCases[] = {{kParticleDisplaySpan, kDisplaySpan},
                  {kParticleDisplayModel, kDisplaySpan},  // Model leaves the geometry as it was
                  {kParticleDisplayOrtho, kDisplayOrtho},
                  {kParticleDisplaySpanCentred, kDisplaySpanCentred},
                  {kParticleDisplaySprite, kDisplaySprite}};
    for (const auto& c : kCases) {
        base->SetParticleDisplayType(c.display);
        EXPECT_EQ(base->DisplayWrapper.SpriteSpanHack, c.geometry) << c.display;
    }
    base->SetParticleDisplayType(kParticleDisplaySpanCentred);
    EXPECT_TRUE(base->ParticleDisplay->IsA(cSpanParticleDisplay::Class()));
}

// Ten particles with a 0.49 s life, about 29.4 frames at 60 frames per second: all ten are born in
// frame 1, the last dies in frame 30, and Finished is first seen after frame 31.
TEST_F(SlowParticle, AllAtStartEmitsEverythingInTheFirstFrameAndFinishesAfterTheLastDies)
{
    base->EmitTimer->ParticleCount = 10;
    base->ParticleLifeTime->LifeTime = 0.49f;
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Capacity, 10);
    emitter->Step(1);
    EXPECT_EQ(Living(*emitter), 10);
    EXPECT_TRUE(emitter->TimerState.Done);
    int32_t frames = 1;
    while (!emitter->Finished && frames < 100) {
        emitter->Step(1);
        ++frames;
        EXPECT_LE(Living(*emitter), 10);
    }
    EXPECT_TRUE(emitter->Finished);
    EXPECT_EQ(frames, 31) << "the last particle dies in frame 30, the next frame finds none";
    EXPECT_FALSE(emitter->IsLooping());
}

// A density of 420 per second is 7 per frame at 60 frames per second; with the limit of 5 as
// capacity, only 5 of the 8 births asked for find a record.
TEST_F(SlowParticle, CapacityLimitsTheParticlesAliveAtOnce)
{
    base->SetEmitTimerType(kEmitTimerDensityCurve);
    base->EmitTimer->ParticleLimit = 5;
    base->EmitTimer->DensityCurve.Clear();
    base->EmitTimer->DensityCurve.PushBack(cSplineKeyFloat{0.0f, 7.0f * 60.0f, 0.0f});
    base->EmitTimer->DensityCurve.PushBack(cSplineKeyFloat{10.0f, 7.0f * 60.0f, 0.0f});
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    emitter->Step(1);
    EXPECT_EQ(Living(*emitter), 5) << "8 asked for (1 + 7), 3 dropped";
    EXPECT_EQ(emitter->LivingCount(), 5);
}

// A period of 0 is taken as 0.01 s, so more records are asked for than the cap allows and Capacity
// is kParticleRecordLimit. MaxLifeFrames is 1, so once TotalFrames equals it, a 1000-frame step
// replays nothing and the count stays at 2.
TEST_F(SlowParticle, RecordsAreCappedAndAnEndlessCatchUpStopsAtItsMaxLife)
{
    base->SetEmitTimerType(kEmitTimerTimePeriod);
    base->SetParticleLifeTimeType(kParticleLifeInfinite);
    base->EmitTimer->TimePeriod = 0.0f;
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Capacity, kParticleRecordLimit) << "86400 / 0.01 + 1 records asked for";
    EXPECT_TRUE(emitter->Endless);
    EXPECT_EQ(emitter->MaxLifeFrames, 1);

    emitter->Step(1);
    EXPECT_EQ(Living(*emitter), 2) << "a period of 0 is taken as 0.01: two births are due in a frame";
    effect->TotalFrames = emitter->MaxLifeFrames;
    emitter->Step(1000);
    EXPECT_EQ(Living(*emitter), 2) << "the catch-up past MaxLifeFrames does nothing";
}

// A 0.5 s period and a 1 s life give MaxLifeFrames 60; with 50 frames already run, only 60 - 50 =
// 10 of the 1000 frames are replayed, so the first particle's age is 10 ticks.
TEST_F(SlowParticle, EndlessEmissionCatchesUpOnlyItsFirstMaxLifeFrames)
{
    base->SetEmitTimerType(kEmitTimerTimePeriod);
    base->EmitTimer->TimePeriod = 0.5f;
    base->ParticleLifeTime->LifeTime = 1.0f;
    cSlowParticle* emitter = Play();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->MaxLifeFrames, 60);
    effect->TotalFrames = 50;
    emitter->Step(1000);
    EXPECT_FLOAT_EQ(emitter->Particles[0].LifeTime.Age, 10.0f * kParticleTick) << "10 frames replayed";
}

// Played hidden at identity with no sideways deviation. After 10 frames the first particle has
// aged and risen, but it keeps its birth size, white colour and upward axis. One visible step then
// shrinks it and lowers its first colour channel toward the curve's black second key.
TEST_F(SlowParticle, HiddenParticlesAgeAndMoveButKeepColourSizeAndAxis)
{
    base->SetParticleSizeType(kParticleSizeSimpleCurve);
    base->SetParticleColorType(kParticleColorCurve);
    base->ParticleColor->ColorCurve[1].color = cColor{{0, 0, 0, 0}};
    base->EmitShape->MaxOrthoDeviation = 0.0f;
    cSlowParticle* emitter = Play(kMat4x3Identity, false);
    ASSERT_NE(emitter, nullptr);
    emitter->Step(10);
    const cParticleRecord& particle = emitter->Particles[0];
    EXPECT_FLOAT_EQ(particle.LifeTime.Age, 10.0f * kParticleTick);
    EXPECT_GT(particle.Pos.Position.y, 0.1f) << "moved up at 1 unit per second";
    EXPECT_EQ(particle.Size.Height, 1.0f) << "the birth size of the curve";
    EXPECT_EQ(particle.Color.Color, kColorWhite);
    EXPECT_EQ(particle.Axis.Axis.y, 1.0f);

    effect->Visible = true;
    emitter->Step(1);
    EXPECT_LT(particle.Size.Height, 1.0f);
    EXPECT_LT(particle.Color.Color.channel[0], 255);
}

// Each case builds a fresh effect and sets all four kinds, using 0 for the families the case does
// not test; validation must fail, and the problems text must contain that case's message.
TEST_F(SlowParticle, ValidationReportsEndlessEmittersAndMissingReferences)
{
    const struct {
        int32_t timer, life, display, pos;
        const char* message;
    } kCases[] = {
        {kEmitTimerTimePeriod, kParticleLifeInfinite, 0, 0, "infinite emit and particle life time. "},
        {0, 0, kParticleDisplayModel, 0, "no model set. "},
        {0, 0, kParticleDisplayEffect, 0, "no sub-effect set for display. "},
        {0, kParticleLifeEffectOnce, 0, 0, "no sub-effect set for lifetime. "},
        {0, 0, 0, kParticlePosPhysicalObject, "physical object pos allowed only for model display. "},
    };
    for (const auto& c : kCases) {
        cSlowParticleBase* emitter = nullptr;
        MakeEffect(&emitter);
        emitter->SetEmitTimerType(c.timer);
        emitter->SetParticleLifeTimeType(c.life);
        emitter->SetParticleDisplayType(c.display);
        emitter->SetParticlePosType(c.pos);
        cString problems;
        EXPECT_FALSE(emitter->Validate(problems));
        EXPECT_NE(std::string(problems.CStr()).find(c.message), std::string::npos) << problems.CStr();
    }
}

// base's display shows the effect held by innerFile, and inner's display shows effectTemplate,
// which holds base, so the walk from base comes back to it. With both lives set to
// once-per-effect, GetDuration still returns because the depth limit cuts the circle.
TEST_F(SlowParticle, ASubEffectThatLeadsBackIsAnAnomaly)
{
    cSlowParticleBase* inner = nullptr;
    cEffectBase* innerEffect = MakeEffect(&inner);
    auto* outerFile = static_cast<cHeldEffectResource*>(cClassRecord::CreateInstance(cHeldEffectResource::Class(), 0));
    auto* innerFile = static_cast<cHeldEffectResource*>(cClassRecord::CreateInstance(cHeldEffectResource::Class(), 0));
    outerFile->Held = effectTemplate;
    innerFile->Held = innerEffect;
    base->SetParticleDisplayType(kParticleDisplayEffect);
    base->ParticleDisplay->Effect.object = innerFile;
    inner->SetParticleDisplayType(kParticleDisplayEffect);
    inner->ParticleDisplay->Effect.object = outerFile;

    cString problems;
    EXPECT_FALSE(base->Validate(problems));
    EXPECT_NE(std::string(problems.CStr()).find("anomaly in sub-effect hierarchy. "), std::string::npos);

    base->SetParticleLifeTimeType(kParticleLifeEffectOnce);
    inner->SetParticleLifeTimeType(kParticleLifeEffectOnce);
    EXPECT_GT(base->GetDuration(false), 0.0f) << "measuring the circle ends";
    outerFile->Destroy();
    innerFile->Destroy();
}

// A 4 s life moves the last key of each fitted curve to 4, while the alpha and density curves keep
// their last key at 1.
TEST_F(SlowParticle, FittingCurvesStretchesThemOverTheMaxLife)
{
    base->ParticleLifeTime->LifeTime = 4.0f;
    base->FitCurvesToLifeTime();
    EXPECT_EQ(base->ParticleSize->SimpleCurve.Back().time, 4.0f);
    EXPECT_EQ(base->ParticleColor->ColorCurve.Back().time, 4.0f);
    EXPECT_EQ(base->ParticleRoll->AccelCurve.Back().time, 4.0f);
    EXPECT_EQ(base->ParticlePos->PosCurve.Back().time, 4.0f);
    EXPECT_EQ(base->ParticleLifeTime->AlphaCurve.Back().time, 1.0f) << "the alpha curve is left alone";
    EXPECT_EQ(base->EmitTimer->DensityCurve.Back().time, 1.0f);
}

}  // namespace
