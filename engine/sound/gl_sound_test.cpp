/*
 * Tests cGLSound, cGLSoundBase and cGLSoundSingle against a sound system fixture holding one 3D
 * sample, "sound/door.wav", in an "sfx" channel group. The fixture owns one template, base.
 * Companion renames and initialises it, then instantiates a cGLSound from it; each test plays that
 * sound, checks its held sound's fields and destroys it. The cGLSoundSingle tests check lazy
 * resolving, passing of overrides, intensity changes and recovery after a sample resource is
 * destroyed.
 */
#include "engine/sound/sound_test_fixture.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/sound/gl_sound.h"
#include "engine/sound/gl_sound_base.h"
#include "engine/sound/gl_sound_single.h"
#include "engine/sound/sound_system_effect_manager.h"

namespace {

class GLSounds : public cSoundTest {
protected:
    GLSounds()
    {
        // Start runs before any definition or resource is added.
        Start();
        cSampleDefinition* definition = AddDefinition(AddChannelGroup("sfx"));
        definition->Is3D = true;
        cTestSoundResource* door = AddResource(SineWav(4800), definition);
        door->SetName(cString("sound/door.wav"));
    }

    // A template named "sound/door" and a companion made from it.
    cGLSound* Companion(float templateVolume, float2 templateDistances = {-1.0f, -1.0f})
    {
        // The same template is reused across calls, so its overrides are set anew each time.
        base.VolumeOvr = templateVolume;
        base.DistanceMinMaxOvr = templateDistances;
        base.SetName(cString("sound/door"));
        base.Init();
        // Null unless the instance made is a cGLSound.
        cDeed* made = base.Instantiate(-1);
        return made != nullptr && made->IsA(cGLSound::Class()) ? static_cast<cGLSound*>(made) : nullptr;
    }

    ~GLSounds() override { base.Destroy(); }

    // Created through the class record as a member initializer, so it exists before the
    // constructor body runs; the destructor destroys it.
    cGLSoundBase& base = *static_cast<cGLSoundBase*>(cClassRecord::CreateInstance(cGLSoundBase::Class(), 0));
};

TEST_F(GLSounds, PlayFallsBackFromTheCompanionsVolumeToTheTemplates)
{
    static const float kArgument = 0.8f;
    // Each case traces Play's volume rule. An argument of 0.8 times an own or template factor of
    // 0.5 gives 0.4, and with no factor the 0.8 passes as it is. With no argument the factor
    // passes unscaled (0.25, 0.5), and with neither the sound's volume is expected to be 1.0.
    const struct {
        float own;
        float ofTemplate;
        const float* argument;
        float heard;
    } cases[] = {
        {0.5f, -1.0f, &kArgument, 0.4f},
        {-1.0f, 0.5f, &kArgument, 0.4f},
        {-1.0f, -1.0f, &kArgument, 0.8f},
        {-1.0f, 0.25f, nullptr, 0.25f},
        {-1.0f, -1.0f, nullptr, 1.0f},
        {0.5f, -1.0f, nullptr, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        SCOPED_TRACE(c.ofTemplate);
        cGLSound* sound1 = Companion(c.ofTemplate);
        ASSERT_NE(sound1, nullptr);
        sound1->VolumeOvr = c.own;
        ASSERT_TRUE(sound1->Play(nullptr, c.argument, nullptr, nullptr));
        // Each companion's sound is expected to be unique.
        EXPECT_TRUE(sound1->GetSound()->Unique);
        EXPECT_FLOAT_EQ(sound1->GetSound()->Volume, c.heard);
        // Stopped at once so the next case starts from a silent channel.
        sound.StopSoundNow(sound1->GetSound());
        sound1->Destroy();
    }
}

TEST_F(GLSounds, OnlyDistancesAboveZeroOverrideTheDefinitions)
{
    // (5, -1) is not a valid pair. With an unset template it leaves the definition's (1, 100), and
    // with a template of (2, 20) that pair is used. Only (5, 50), with both values above zero,
    // overrides the template.
    const struct {
        float2 own;
        float2 ofTemplate;
        float2 heard;
    } cases[] = {
        {{5.0f, -1.0f}, {-1.0f, -1.0f}, {1.0f, 100.0f}},
        {{5.0f, -1.0f}, {2.0f, 20.0f}, {2.0f, 20.0f}},
        {{5.0f, 50.0f}, {2.0f, 20.0f}, {5.0f, 50.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own.x);
        cGLSound* sound1 = Companion(-1.0f, c.ofTemplate);
        ASSERT_NE(sound1, nullptr);
        sound1->DistanceMinMaxOvr = c.own;
        ASSERT_TRUE(sound1->Play(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(sound1->GetSound()->DistanceMinMax.x, c.heard.x);
        EXPECT_EQ(sound1->GetSound()->DistanceMinMax.y, c.heard.y);
        sound.StopSoundNow(sound1->GetSound());
        sound1->Destroy();
    }
}

TEST_F(GLSounds, ClearingTheTemplatesNameDropsItsTemplateButNotTheCompanionsSound)
{
    cGLSound* sound1 = Companion(-1.0f);
    ASSERT_NE(sound1, nullptr);
    ASSERT_NE(base.GetSoundBase(), nullptr);
    EXPECT_TRUE(sound1->Play(nullptr, nullptr, nullptr, nullptr));
    // Clearing the name destroys the template. The companion keeps its own sound because Resolve
    // never replaces a held one, so it still plays.
    base.SetName(cString(""));
    EXPECT_EQ(base.GetSoundBase(), nullptr);
    EXPECT_NE(sound1->GetSound(), nullptr);
    EXPECT_TRUE(sound1->Play(nullptr, nullptr, nullptr, nullptr));
    sound.StopSoundNow(sound1->GetSound());
    sound1->Destroy();
}

using GLSoundSingles = GLSounds;

TEST_F(GLSoundSingles, PlayResolvesLazilyAndPassesTheOverrides)
{
    cGLSoundSingle single;
    // Nothing has a name yet, so Resolve finds nothing; this call still counts as a play.
    EXPECT_FALSE(single.Play()) << "no name";
    single.SetName(cString("sound/door"));
    // SetName resolves straight away, with unloaded samples allowed.
    ASSERT_NE(single.GetSound(), nullptr) << "a name change resolves";
    single.VolumeOvr = 0.5f;
    single.DistanceMinMaxOvr = {5.0f, -1.0f};
    single.DopplerLevelOvr = 0.0f;
    const float fadeIn = 0.0f;
    ASSERT_TRUE(single.Play(&fadeIn));
    EXPECT_TRUE(single.IsPlaying());
    EXPECT_FLOAT_EQ(single.GetSound()->Volume, 0.5f);
    // Only y is checked: the invalid pair leaves the definition's maximum of 100.
    EXPECT_EQ(single.GetSound()->DistanceMinMax.y, 100.0f) << "(5, -1) leaves the definition's";
    single.Stop(0.0f);
    EXPECT_FALSE(single.IsPlaying());

    single.SetName(cString("sound/missing"));
    EXPECT_EQ(single.GetSound(), nullptr);
    EXPECT_FALSE(single.Play());
    // Three Play calls were made: before the name, with the fade-in, and after the missing name.
    // Failed calls count too.
    EXPECT_EQ(single.PlayCount(), 3);
}

TEST_F(GLSoundSingles, IntensityPicksTheInputChannelsOnlyWhenItChanges)
{
    cGLSoundSingle single;
    // No sound is held yet, so the call is ignored.
    single.SetIntensity(0);
    EXPECT_EQ(single.GetIntensity(), 2) << "nothing held, nothing changes";
    single.SetName(cString("sound/door"));
    ASSERT_TRUE(single.Play()) << "input levels need a live channel";
    // A level set by hand shows whether the next call touches the levels.
    single.GetSound()->InputLevels[5] = 0.25f;
    // 2 equals the stored intensity, so the call returns before changing anything.
    single.SetIntensity(2);
    EXPECT_EQ(single.GetSound()->InputLevels[5], 0.25f) << "2 is the intensity it starts with";
    // 7 has no case: it is stored, but the levels of intensity 1 stay in place.
    const struct {
        int32_t intensity;
        float levels[6];
    } cases[] = {
        {0, {1, 1, 0, 0, 0, 0}},
        {1, {1, 1, 1, 1, 0, 0}},
        {7, {1, 1, 1, 1, 0, 0}},
        {2, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        single.SetIntensity(c.intensity);
        EXPECT_EQ(single.GetIntensity(), c.intensity);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(single.GetSound()->InputLevels[i], c.levels[i]) << i;
    }
}

TEST_F(GLSoundSingles, InitFindsAFreshSoundOnceAResourceOfTheHeldOneIsGone)
{
    cSampleDefinition* definition = AddDefinition(AddChannelGroup("ui"));
    // Built by hand from a sample loaded in memory, so destroying it removes the only resource
    // named "sound/beep".
    auto* beep = new cTestSoundResource;
    beep->Definition = definition;
    beep->Init();
    beep->SetName(cString("sound/beep.wav"));
    const std::vector<uint8_t> wav = SineWav(4800);
    cSampleLoadRequest request;
    request.Data = wav.data();
    request.Size = static_cast<uint32_t>(wav.size());
    request.SampleDefinition = definition;
    beep->SetSample(sound.LoadSample(request));

    cGLSoundSingle single;
    single.SetName(cString("sound/beep"));
    ASSERT_TRUE(single.Play());
    // Destroys the resource while the single still holds a sound that uses it.
    beep->Destroy();
    EXPECT_FALSE(single.Play()) << "the held sound's resource is gone";
    // Init finds the lost resource, drops the sound and searches again without unloaded samples,
    // which finds nothing.
    single.Init();
    EXPECT_EQ(single.GetSound(), nullptr) << "dropped, and nothing of that name is left";
    EXPECT_FALSE(single.Play());

    single.SetName(cString("sound/door"));
    // Init with a held sound gives that sound the object's name.
    single.Init();
    ASSERT_NE(single.GetSound(), nullptr);
    EXPECT_TRUE(single.GetSound()->Name.EqualsCStr("sound/door"));
}

TEST_F(GLSoundSingles, TheEffectManagerHoldsItsHitSoundAndPresetsAsData)
{
    cSoundSystemEffectManager manager;
    EXPECT_EQ(manager.AudioDuckingTime, -1.0f);
    EXPECT_EQ(manager.LowPassFilterTime, -1.0f);
    EXPECT_EQ(manager.CurrentAudioDuckingPreset.Get(), nullptr);
    // The hit sound is a cGLSoundSingle, so naming it resolves at once.
    manager.HitSound.SetName(cString("sound/door"));
    EXPECT_NE(manager.HitSound.GetSound(), nullptr);
}

}  // namespace
