// The sample sound data built by the project's tools from data/: the stub content's sound server
// with its channel groups, sound groups and sample definitions, the sounds that make_sounds
// synthesises, and the package "sound" over them. One sound of each kind plays, and the mix holds
// it at the level that its file, its definition and its groups give.

#include "engine/core/io/file.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_system_fmod.h"
#include "engine/sound/voice_over_actor_resource.h"
#include "engine/world/game/game_test_support.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int RunSoundTool(const char* tool, const std::string& source, const char* output)
{
    return std::system((std::string(tool) + " '" + BRISOLT_DATA_DIR + "/" + source + "' '" + output + "'").c_str());
}

class SampleSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        ASSERT_EQ(RunSoundTool(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
        ASSERT_EQ(RunSoundTool(BRISOLT_MAKE_SOUNDS, "sound/sounds.txt", "exports"), 0);
        ASSERT_EQ(RunSoundTool(BRISOLT_MAKE_PACKAGE, "packages/sound.txt", "exports/sound_pc.exp"), 0);
        fmod_host::ResetHost();
        fmod_test::g_testClock = 1000;
        fmod_host::SetClock(&fmod_test::TestClock);
        cFile file;
        file.MarkMemberOwned();
        ASSERT_TRUE(file.Open(cString("stub.exp"), StreamRead));
        content.MarkMemberOwned();
        content.Setup(cStubContent::Class(), "sys", ".sc");
        ASSERT_TRUE(content.Load(true, true, &file));
        file.Close();
        cGlobalObjectManager::Instance()->Init();
        sound = static_cast<cSoundSystem_FMOD*>(cSoundSystem::Instance());
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->IsA(cSoundSystem_FMOD::Class()));
        sound->Init();
        ASSERT_TRUE(sound->IsStarted());
    }
    void TearDown() override
    {
        for (cObject* made : m_made)
            made->Destroy();
        for (int32_t i = content.Instances.Count() - 1; i >= 0; --i)
            static_cast<cStubContent*>(content.Instances[i])->Shutdown();
        content.Clear();
        fmod_host::ResetHost();
    }

    cSoundSystemChannelGroup* Group(const char* name) const
    {
        for (int32_t i = 0; i < sound->ChannelGroups.Count(); ++i) {
            if (sound->ChannelGroups[i]->GetName() == cString(name))
                return sound->ChannelGroups[i];
        }
        return nullptr;
    }

    cSoundSystemSound* Find(const char* name)
    {
        cSoundRequest request;
        request.Name = name;
        cSoundSystemSound* found = sound->FindSound(request);
        if (found != nullptr)
            m_made.push_back(found);
        return found;
    }

    // The peak of the stereo mix over `seconds` while the sound plays alone, then stopped.
    float PeakWhilePlaying(cSoundSystemSound* played, float seconds, int32_t subSound = -1)
    {
        cPlayRequest request;
        request.Sound = played;
        request.SubSound = subSound;
        if (!sound->PlaySound(request))
            return -1.0f;
        std::vector<float> mix(std::size_t(seconds * 48000.0f) * 2);
        fmod_host::Mix(sound->GetSystem(), uint32_t(mix.size() / 2), mix.data());
        sound->StopSoundNow(played);
        float peak = 0.0f;
        for (float value : mix)
            peak = std::max(peak, std::fabs(value));
        return peak;
    }

    cGameTestFolder folder;
    cInstanceContainer content;
    cSoundSystem_FMOD* sound = nullptr;
    std::vector<cObject*> m_made;      // destroyed before the servers
};

TEST_F(SampleSound, TheServerHasTheGroupsAndDefinitionsOfTheStub)
{
    cSoundSystemChannelGroup* cars = Group("SfxCars");
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->ParentChannelGroupName, cString("Sfx"));
    for (const char* name : {"Sfx", "Music", "UI"})
        EXPECT_NE(Group(name), nullptr) << name;
    ASSERT_EQ(sound->SoundGroups.Count(), 2);
    ASSERT_EQ(sound->SampleDefinitions.Count(), 6);
    const cSampleDefinition* carsDefinition = sound->SampleDefinitions[0];
    EXPECT_TRUE(carsDefinition->Is3D);
    EXPECT_EQ(carsDefinition->GetChannelGroup(), cars);
    EXPECT_EQ(carsDefinition->GetSoundGroup(), sound->SoundGroups[0]);
    EXPECT_EQ(carsDefinition->GetGlobalID(), 1396965377u);
    const cSampleDefinition* music = sound->SampleDefinitions[3];
    EXPECT_FALSE(music->Is3D);
    EXPECT_EQ(music->LoopCount, -1);
    EXPECT_EQ(music->GetChannelGroup(), Group("Music"));
}

TEST_F(SampleSound, OneSoundOfEachKindPlaysAtTheLevelOfItsData)
{
    cResourceManager* resources = cResourceManager::Instance();
    ASSERT_NE(resources, nullptr);
    g_runningLocale = {1, 1};   // the PC in English, as the localization server sets it
    const bool loaded = resources->LoadPackage(cString("sound"), 0);
    g_runningLocale = {};
    ASSERT_TRUE(loaded);

    // Level: the file's peak times the definition's volume; a mono sound is panned to the
    // centre of the stereo mix, and six music channels fold onto two.
    const struct {
        const char* name;
        int32_t subSound;
        float seconds;
        float least;
        float most;
    } cases[] = {
        {"sound/ui/beep", -1, 0.2f, 0.25f, 0.55f},
        {"sound/cars/engine_low", -1, 0.3f, 0.25f, 0.55f},
        {"sound/ambience/wind", -1, 0.3f, 0.1f, 0.3f},
        {"sound/sfx/impact.bankdesc", 2, 0.3f, 0.15f, 0.85f},
        {"sound/sfx/hit.grpdesc", -1, 0.1f, 0.3f, 0.65f},
        {"sound/music/race", -1, 0.5f, 0.2f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSoundSystemSound* found = Find(c.name);
        ASSERT_NE(found, nullptr);
        const float peak = PeakWhilePlaying(found, c.seconds, c.subSound);
        EXPECT_GE(peak, c.least);
        EXPECT_LE(peak, c.most);
    }

    auto* actor = static_cast<cVoiceOverActorResource*>(resources->FindResource(cString("sound/vo/announcer.actordesc")));
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetSample(), nullptr) << "the English bank, streamed by name";
    cSoundSystemSound* line = sound->CreateSoundFromResource(actor);
    ASSERT_NE(line, nullptr);
    m_made.push_back(line);
    const float peak = PeakWhilePlaying(line, 0.3f, 1);
    EXPECT_GE(peak, 0.2f);
    EXPECT_LE(peak, 0.55f);
}

}  // namespace
