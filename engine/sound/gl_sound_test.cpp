#include "engine/sound/sound_test_fixture.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/sound/gl_sound.h"
#include "engine/sound/gl_sound_base.h"

namespace {

class GLSounds : public cSoundTest {
protected:
    GLSounds()
    {
        Start();
        cSampleDefinition* definition = AddDefinition(AddChannelGroup("sfx"));
        definition->Is3D = true;
        cTestSoundResource* door = AddResource(SineWav(4800), definition);
        door->SetName(cString("sound/door.wav"));
    }

    // A template named "sound/door" and a companion made from it.
    cGLSound* Companion(float templateVolume, float2 templateDistances = {-1.0f, -1.0f})
    {
        base.VolumeOvr = templateVolume;
        base.DistanceMinMaxOvr = templateDistances;
        base.SetName(cString("sound/door"));
        base.Init();
        cDeed* made = base.Instantiate(-1);
        return made != nullptr && made->IsA(cGLSound::Class()) ? static_cast<cGLSound*>(made) : nullptr;
    }

    ~GLSounds() override { base.Destroy(); }

    cGLSoundBase& base = *static_cast<cGLSoundBase*>(cClassRecord::CreateInstance(cGLSoundBase::Class(), 0));
};

TEST_F(GLSounds, PlayFallsBackFromTheCompanionsVolumeToTheTemplates)
{
    static const float kArgument = 0.8f;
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
        EXPECT_TRUE(sound1->GetSound()->Unique);
        EXPECT_FLOAT_EQ(sound1->GetSound()->Volume, c.heard);
        sound.StopSoundNow(sound1->GetSound());
        sound1->Destroy();
    }
}

TEST_F(GLSounds, OnlyDistancesAboveZeroOverrideTheDefinitions)
{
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
    base.SetName(cString(""));
    EXPECT_EQ(base.GetSoundBase(), nullptr);
    EXPECT_NE(sound1->GetSound(), nullptr);
    EXPECT_TRUE(sound1->Play(nullptr, nullptr, nullptr, nullptr));
    sound.StopSoundNow(sound1->GetSound());
    sound1->Destroy();
}

}  // namespace
