// Speed-keyed engine layers: the envelope and pitch curves, and the layer on a car entity
// driven through its speed band, the finish camera, reversing, quiet and disabled states.

#include "engine/world/sound/car_sound_test_fixture.h"
#include "engine/world/sound/engine_layer.h"

#include <gtest/gtest.h>

namespace {

// The fade ranges (0.1, 0.3) and (0.6, 0.8) give round values: s = 0.2 is halfway up the rise,
// (0.2 - 0.1) / 0.2 = 0.5, and s = 0.7 is halfway down the fall, (0.8 - 0.7) / 0.2 = 0.5; s
// exactly at a or d counts as outside and clears heard.
TEST(LayerCurves, TheEnvelopeRisesHoldsAndFallsOverTheFadeRanges)
{
    const float2 rise{0.1f, 0.3f};
    const float2 fall{0.6f, 0.8f};
    const struct {
        float s;
        float volume;
        bool heard;
    } cases[] = {
        {0.0f, 0.0f, false}, {0.1f, 0.0f, false}, {0.2f, 0.5f, true}, {0.3f, 1.0f, true}, {0.45f, 1.0f, true},
        {0.6f, 1.0f, true},  {0.7f, 0.5f, true},  {0.8f, 0.0f, false}, {1.5f, 0.0f, false},
    };
    for (const auto& c : cases) {
        // Heard starts true so that each case shows whether the call cleared it.
        bool heard = true;
        EXPECT_NEAR(LayerEnvelope(c.s, rise, fall, heard), c.volume, 1e-5f) << "s = " << c.s;
        EXPECT_EQ(heard, c.heard) << "s = " << c.s;
    }
    bool heard = true;
    // With both ranges at (0, 0), s = 0.5 is already at or past d = 0, so the layer is silent.
    EXPECT_EQ(LayerEnvelope(0.5f, {0, 0}, {0, 0}, heard), 0.0f) << "the default ranges are silent everywhere";
    EXPECT_FALSE(heard);
}

// With base 44100 Hz and limits (0.8, 1.5), s = 0 gives 0.8 x 44100 = 35280. At s = 0.1, halfway
// up (0, 0.2), it gives 0.9 x 44100 = 39690. s = 0.3 lies in the hold and gives 44100. At s =
// 0.75, halfway through (0.5, 1.0), it gives 1.25 x 44100 = 55125, and s = 1.2, past 1.0, gives
// 1.5 x 44100 = 66150.
TEST(LayerCurves, ThePitchGoesFromTheLowLimitThroughTheBaseToTheHighLimit)
{
    const struct {
        float s;
        float hz;
    } cases[] = {{0.0f, 35280.0f}, {0.1f, 39690.0f}, {0.3f, 44100.0f}, {0.75f, 55125.0f}, {1.2f, 66150.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(LayerFrequency(c.s, {0.0f, 0.2f}, {0.5f, 1.0f}, {0.8f, 1.5f}, 44100.0f), c.hz, 0.05f) << "s = " << c.s;
}

class EngineLayers : public CarSoundTest {
protected:
    EngineLayers()
    {
        MakeCar();
        // Tests change this template before calling Entity(), so the changed settings are in place
        // for the entity they build.
        layer = AddItem<cEngineLayerBase>();
        layer->AutoStart = true;
        layer->MinFadeRangeRel = {0.1f, 0.3f};
        layer->MaxFadeRangeRel = {0.6f, 0.8f};
        layer->FadeInOutDuration = {0.25f, 0.5f};
    }
    // Runs one frame at relative speed s (reference speed 10 m/s).
    static void Drive(cEntity* entity, float s)
    {
        Car(entity).velocity = {0.0f, 0.0f, s * 10.0f};
        Frame(entity);
    }
    static cEngineLayer& Layer(cEntity* entity) { return static_cast<cEngineLayer&>(Item(entity)); }

    cEngineLayerBase* layer = nullptr;
};

TEST_F(EngineLayers, TheLayerStartsSilentlyThenFollowsTheEnvelopeAndPausesAtTheBandsEdges)
{
    cEntity* entity = Entity();
    cSoundSystemSound* loop = SystemSound(entity);
    ASSERT_TRUE(loop->Playing) << "AutoStart starts the loop";
    EXPECT_FLOAT_EQ(loop->Volume, 0.0f) << "silently";
    // -1 means no frame has delivered a relative speed yet.
    EXPECT_FLOAT_EQ(Layer(entity).CurrentSpeedRel, -1.0f);

    const struct {
        float s;
        float volume;
        bool enabled;
    } drive[] = {{0.2f, 0.5f, true}, {0.45f, 1.0f, true}, {0.7f, 0.5f, true}, {0.8f, 0.0f, false}, {0.5f, 1.0f, true},
                 {0.1f, 0.0f, false}};
    for (const auto& step : drive) {
        SCOPED_TRACE(step.s);
        Drive(entity, step.s);
        EXPECT_NEAR(loop->Volume, step.volume, 1e-5f);
        EXPECT_EQ(Layer(entity).Enabled, step.enabled);
        EXPECT_EQ(loop->FadeMode == cSoundSystemSound::kFadeToPause, !step.enabled) << "paused with the fade-out";
    }
    EXPECT_EQ(PlayCount(), 1) << "one start; afterwards only pauses and resumes";
}

TEST_F(EngineLayers, ThePitchFollowsTheSpeedOnTheChannel)
{
    layer->PitchEnabled = true;
    layer->PitchLowSpeedRel = {0.0f, 0.2f};
    layer->PitchHighSpeedRel = {0.5f, 1.0f};
    layer->PitchLimit = {0.8f, 1.5f};
    // The fade ranges are widened to (-1, -0.5) and (2, 3) so that every tested speed from 0 to
    // 1.2 sits in the hold at volume 1; the channel keeps playing while only the pitch varies.
    layer->MinFadeRangeRel = {-1.0f, -0.5f};
    layer->MaxFadeRangeRel = {2.0f, 3.0f};
    cEntity* entity = Entity();
    const struct {
        float s;
        float hz;
    } cases[] = {{0.0f, 35280.0f}, {0.1f, 39690.0f}, {0.3f, 44100.0f}, {0.75f, 55125.0f}, {1.2f, 66150.0f}};
    for (const auto& c : cases) {
        Drive(entity, c.s);
        EXPECT_NEAR(ChannelFrequency(SystemSound(entity)), c.hz, 0.5f) << "s = " << c.s;
    }
}

// The case at 0.9 lies beyond d = 0.8, so the 0.4 there comes from ForceWhenLazy and not from the
// envelope; with neither flag the finish camera leaves the envelope's 1.0 unchanged.
TEST_F(EngineLayers, InTheFinishCameraDisableWinsAndForceHoldsFourTenths)
{
    const struct {
        bool force;
        bool disable;
        float s;
        float volume;
        bool enabled;
    } cases[] = {
        {true, true, 0.45f, 0.0f, false},
        {true, false, 0.45f, 0.4f, true},
        {true, false, 0.9f, 0.4f, true},   // outside the band
        {false, false, 0.45f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.force);
        SCOPED_TRACE(c.disable);
        layer->ForceWhenLazy = c.force;
        layer->DisableWhenLazy = c.disable;
        // A fresh entity is built for each case, so each one takes that case's flags.
        cEntity* entity = Entity();
        Car(entity).finishCamera = true;
        Drive(entity, c.s);
        EXPECT_NEAR(SystemSound(entity)->Volume, c.volume, 1e-5f);
        EXPECT_EQ(Layer(entity).Enabled, c.enabled);
    }
}

TEST_F(EngineLayers, ADefaultBandIsHeardOnlyWhenForcedInTheFinishCamera)
{
    // Zero ranges silence every speed, so the first frame, outside the finish camera, leaves the
    // layer not enabled.
    layer->MinFadeRangeRel = {0.0f, 0.0f};
    layer->MaxFadeRangeRel = {0.0f, 0.0f};
    layer->ForceWhenLazy = true;
    cEntity* entity = Entity();
    Drive(entity, 0.5f);
    EXPECT_FALSE(Layer(entity).Enabled);
    Car(entity).finishCamera = true;
    Drive(entity, 0.5f);
    EXPECT_TRUE(Layer(entity).Enabled);
}

TEST_F(EngineLayers, AReversingLayerIsHeardOnlyWhileTheCarReverses)
{
    layer->CheckReversing = true;
    layer->Reversed = true;
    cEntity* entity = Entity();
    Drive(entity, 0.45f);
    EXPECT_FALSE(Layer(entity).Enabled);
    Car(entity).reversing = true;
    Drive(entity, 0.45f);
    EXPECT_TRUE(Layer(entity).Enabled);
    EXPECT_TRUE(Audible(SystemSound(entity)));
}

TEST_F(EngineLayers, AGatedLayerWaitsForItsMessage)
{
    layer->OnActivateMessageType = {7, 1};
    cEntity* entity = Entity();
    Drive(entity, 0.45f);
    EXPECT_FALSE(Layer(entity).Enabled) << "in the band, not triggered";
    Send(entity, {7, 1});
    Drive(entity, 0.45f);
    EXPECT_TRUE(Layer(entity).Enabled);
}

TEST_F(EngineLayers, AQuietLayerIsHeardAtFourTenthsOfItsEnvelope)
{
    cEntity* entity = Entity();
    Drive(entity, 0.2f);
    // Quieten only sets the flag, so the volume stays at the envelope's 0.5 until the next frame
    // applies 0.5 x 0.4 = 0.2.
    Layer(entity).Quieten();
    EXPECT_NEAR(SystemSound(entity)->Volume, 0.5f, 1e-5f) << "applied by the next update";
    Drive(entity, 0.2f);
    EXPECT_NEAR(SystemSound(entity)->Volume, 0.2f, 1e-5f);
}

TEST_F(EngineLayers, ADisabledLayerResumesWithItsFadeInWhenEnabled)
{
    cEntity* entity = Entity();
    Drive(entity, 0.45f);
    cSoundSystemSound* loop = SystemSound(entity);
    Layer(entity).Disable();
    EXPECT_EQ(loop->FadeMode, cSoundSystemSound::kFadeToPause);
    Drive(entity, 0.45f);
    EXPECT_EQ(loop->FadeMode, cSoundSystemSound::kFadeToPause) << "updates do nothing while disabled";
    // Completes the pause as the fade-out would, so that Enable finds a paused loop to resume.
    sound.SetSoundPaused(loop, true, -1.0f);   // the fade-out has run
    Layer(entity).Enable();
    EXPECT_EQ(loop->FadeMode, cSoundSystemSound::kFadeInAfterPause);
    EXPECT_EQ(PlayCount(), 1);
}

}  // namespace
