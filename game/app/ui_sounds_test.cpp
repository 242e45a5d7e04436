/*
 * Checks cUISounds' index filtering and table mapping, its Cursor muting against a playing test
 * sound on an FMOD-backed sound system, and the order of its declared properties.
 */
#include "game/app/ui_sounds.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_resource_core.h"
#include "engine/sound/sound_system.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_files.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A sound resource whose sample and definition the test gives.
class cUISoundsTestResource : public cSoundResourceCore {
    BRISOLT_CLASS(cUISoundsTestResource, cSoundResourceCore);

public:
    // Returns the definition the test stored, so the loaded sample uses it.
    cSampleDefinition* GetSampleDefinition() override { return Definition; }

    cSampleDefinition* Definition = nullptr;
};

BRISOLT_REGISTER_CLASS(cUISoundsTestResource);

namespace {

class UISoundsTest : public ::testing::Test {
protected:
    // The class hierarchy is finalized once, before any test reads class records.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    std::vector<int32_t> PlayCounts()
    {
        // Play counts in index order, one for each of the 13 slots, Spare included.
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < cUISounds::kSoundCount; ++i)
            counts.push_back(sounds.Sound(i).PlayCount());
        return counts;
    }

    cUISounds sounds;
};

TEST_F(UISoundsTest, PlayStartsTheSoundOfItsIndexAndNothingForTheSpareOrUnknownIndexes)
{
    // Only 0, 9 and 11 are valid indices; 10 is Spare, 13 is past the end and -1 is below it, so
    // each valid slot plays once and the rest stay at 0.
    for (int32_t index : {0, 9, 11, 10, 13, -1})
        sounds.Play(index);
    EXPECT_EQ(PlayCounts(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(&sounds.Sound(cUISounds::kBeepGoTimeTrial), &sounds.BeepGoTimeTrial);
}

TEST_F(UISoundsTest, CursorIsSilentWhileATestSoundPlays)
{
    // Resets the FMOD host and installs the test clock, so this test starts from a fresh host.
    fmod_host::ResetHost();
    fmod_host::SetClock(&fmod_test::TestClock);
    cGlobalObjectManager globals;
    globals.Init();
    cSoundSystem_FMOD server;
    server.Init();
    ASSERT_TRUE(server.IsStarted());
    auto* group = new cSoundSystemChannelGroup_FMOD;
    group->SetName(cString("UI"));
    server.ChannelGroups.PushBack(group);
    auto* definition = new cSampleDefinition;
    definition->SetChannelGroup(group);
    definition->LoopCount = -1;
    server.SampleDefinitions.PushBack(definition);
    auto* music = new cUISoundsTestResource;
    music->Definition = definition;
    music->Init();
    music->SetName(cString("ui/musictest.wav"));
    // A generated sine-wave WAV, loaded through the definition and attached to the resource.
    const std::vector<uint8_t> wav = fmod_test::MakeWav(fmod_test::Sine(440.0f, 48000, 4800), 1, 48000);
    cSampleLoadRequest request;
    request.Data = wav.data();
    request.Size = static_cast<uint32_t>(wav.size());
    request.SampleDefinition = definition;
    music->SetSample(server.LoadSample(request));
    // MusicTest is given the resource's name without its extension.
    sounds.MusicTest.SetName(cString("ui/musictest"));

    sounds.Play(cUISounds::kCursor);
    EXPECT_EQ(sounds.Cursor.PlayCount(), 1);
    sounds.Play(cUISounds::kMusicTest);
    ASSERT_TRUE(sounds.MusicTest.IsPlaying());
    // While the music plays, the Cursor count stays at 1, yet Accept still plays.
    sounds.Play(cUISounds::kCursor);
    EXPECT_EQ(sounds.Cursor.PlayCount(), 1);
    sounds.Play(cUISounds::kAccept);
    EXPECT_EQ(sounds.Accept.PlayCount(), 1);
    sounds.MusicTest.Stop(0.0f);
    // Once the music is stopped, the muting ends and Cursor's count reaches 2.
    sounds.Play(cUISounds::kCursor);
    EXPECT_EQ(sounds.Cursor.PlayCount(), 2) << "the test sound stopped";

    // Teardown reverses the setup: the name is cleared, the resource destroyed, the system shut
    // down and the host reset for later tests.
    sounds.MusicTest.SetName(cString(""));
    music->Destroy();
    server.Shutdown();
    fmod_host::ResetHost();
}

TEST_F(UISoundsTest, PropertiesAreDeclaredInTheirOrder)
{
    std::vector<std::string> names;
    // Reads the stored properties in declaration order; Spare must be absent and Back third.
    for (const cProperty* property : cUISounds::Class()->Properties().Stored())
        names.emplace_back(property->Name().Text(), static_cast<size_t>(property->Name().Length()));
    EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Decline", "Back", "Cursor", "Beep", "BeepGo",
                                               "BeepGoTimeTrial", "Elimination", "EliminationStart",
                                               "PlayerRepaired", "SfxTest", "MusicTest"}));
}

}  // namespace
