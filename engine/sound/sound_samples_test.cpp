/*
 * Tests the FMOD-backed sound system through the cSoundTest fixture, which supplies Start,
 * SineWav, Mix, the resource and group helpers and the `sound` object under test. fmod_host
 * getters fill state records for created sounds, sound groups and channels, and the assertions
 * read them. Each test calls Start first and destroys whatever it creates. The tests cover how
 * definitions choose mode bits and looping, how bad load requests are rejected, when sound groups
 * are created, how templates set limits and copy only loaded items, how names resolve to sample
 * and bank resources, and how user streams size and fill their buffers.
 */
#include "engine/sound/sound_test_fixture.h"

#include "engine/core/resources/resource_manager.h"

#include <cstring>

namespace {

using SoundSamples = cSoundTest;

// One row of the mode table: the definition and request inputs and the exact mode mask expected
// from the loader.
struct cModeCase {
    bool is3D;
    bool uncompress;
    bool streaming;
    int32_t loopCount;
    FMOD_MODE mode;
};

TEST_F(SoundSamples, DefinitionsChooseTheModeBits)
{
    Start();
    const std::vector<uint8_t> wav = SineWav(480);
    // Expected masks are written as an OR of bits, and a mismatch is printed in hex so it can be
    // compared bit by bit.
    const cModeCase cases[] = {
        {false, false, false, 0, 0x40 | 0x100 | 0x4000 | 0x8 | 0x200 | 0x800 | 0x1},
        {true, false, false, 0, 0x40 | 0x100 | 0x4000 | 0x10 | 0x200000 | 0x200 | 0x800 | 0x1},
        {false, true, false, -1, 0x40 | 0x100 | 0x4000 | 0x8 | 0x800 | 0x2},
        {false, true, true, 2, 0x40 | 0x100 | 0x4000 | 0x8 | 0x80 | 0x800 | 0x2},
    };
    for (const cModeCase& c : cases) {
        cSampleDefinition definition;
        definition.Is3D = c.is3D;
        definition.UnCompress = c.uncompress;
        definition.LoopCount = c.loopCount;
        cSampleLoadRequest request;
        request.Data = wav.data();
        request.Size = static_cast<uint32_t>(wav.size());
        request.SampleDefinition = &definition;
        request.Streaming = c.streaming;
        // The cast relies on the fixture's system being the FMOD implementation.
        auto* sample = static_cast<cSoundSystemSample_FMOD*>(sound.LoadSample(request));
        ASSERT_NE(sample, nullptr);
        fmod_host::cSoundState state;
        fmod_host::GetSoundState(sample->Sound, state);
        EXPECT_EQ(state.mode, c.mode) << std::hex << state.mode;
        // Looped follows any nonzero LoopCount, including -1.
        EXPECT_EQ(sample->Looped, c.loopCount != 0);
        // Each case destroys its sample, so no case sees another's sound.
        sample->Destroy();
    }
}

TEST_F(SoundSamples, LoopsRunOverTheWholeSampleAndReloadsReuseTheObject)
{
    Start();
    cSampleDefinition definition;
    definition.LoopCount = -1;
    definition.Is3D = true;
    definition.DistanceMinMax = {2.0f, 50.0f};
    // The length and frequency checks expect 44100 frames at 44100 Hz, which is one second.
    const std::vector<uint8_t> wav = SineWav(44100, 44100);
    cSampleLoadRequest request;
    request.Data = wav.data();
    request.Size = static_cast<uint32_t>(wav.size());
    request.SampleDefinition = &definition;
    auto* sample = static_cast<cSoundSystemSample_FMOD*>(sound.LoadSample(request));
    ASSERT_NE(sample, nullptr);
    fmod_host::cSoundState state;
    fmod_host::GetSoundState(sample->Sound, state);
    EXPECT_EQ(state.loopStart, 0u);
    // loopEnd is inclusive: 44100 frames end at index 44099, so the loop spans the whole sample.
    EXPECT_EQ(state.loopEnd, 44099u);
    EXPECT_EQ(state.loopCount, -1);
    EXPECT_EQ(state.minDistance, 2.0f);
    EXPECT_EQ(state.maxDistance, 50.0f);
    EXPECT_FLOAT_EQ(sample->Length, 1.0f);
    EXPECT_EQ(sample->DefaultFrequency, 44100.0f);

    FMOD::Sound* first = sample->Sound;
    // With CurrentSample set, LoadSample returns the same wrapper object but swaps in a new FMOD
    // sound.
    request.CurrentSample = sample;
    EXPECT_EQ(sound.LoadSample(request), sample);
    EXPECT_NE(sample->Sound, first);
    sample->Destroy();
}

TEST_F(SoundSamples, HostileOrMissingBytesGiveNoSample)
{
    Start();
    cSampleDefinition definition;
    const std::vector<uint8_t> wav = SineWav(480);
    // Only the first 60 bytes of a valid file are kept, and the loader must reject them.
    const std::vector<uint8_t> cut(wav.begin(), wav.begin() + 60);
    cSampleLoadRequest request;
    request.SampleDefinition = &definition;
    EXPECT_EQ(sound.LoadSample(request), nullptr) << "neither data nor a file name";
    request.Data = cut.data();
    request.Size = static_cast<uint32_t>(cut.size());
    EXPECT_EQ(sound.LoadSample(request), nullptr);
    request.Data = wav.data();
    // The full buffer is behind the pointer, but the stated 100 bytes are all that may be read.
    request.Size = 100;
    EXPECT_EQ(sound.LoadSample(request), nullptr) << "the size given counts, not the bytes behind it";
    request.Data = "exports/sound/a.wav";
    request.Size = 19;
    EXPECT_EQ(sound.LoadSample(request), nullptr) << "data is never a path";
    request.Data = nullptr;
    // A streaming request for a file that does not exist gives null rather than an empty sound.
    request.FileName = "sound/missing.wav";
    request.Streaming = true;
    EXPECT_EQ(sound.LoadSample(request), nullptr);
    request.FileName = "";
    request.Data = wav.data();
    request.Size = static_cast<uint32_t>(wav.size());
    // Valid data is restored here, so the only missing input is the definition.
    request.SampleDefinition = nullptr;
    EXPECT_EQ(sound.LoadSample(request), nullptr) << "no definition";
}

TEST_F(SoundSamples, SoundGroupsAreMadeAtTheFirstLoad)
{
    Start();
    auto* group = new cSoundSystemSoundGroup_FMOD;
    group->SetName(cString("engines"));
    sound.SoundGroups.PushBack(group);
    // The defaults hold before any load, while the group has no FMOD object yet.
    EXPECT_EQ(group->GetMaxAudibleBehaviour(), ecMaxAudibleBehaviour::kStealLowest);
    EXPECT_EQ(group->GetMaxAudibleSounds(), -1);
    cSampleDefinition definition;
    definition.SetSoundGroup(group);
    cSampleVariationDefinition variation;
    variation.VariationVolume = 0.25f;
    const std::vector<uint8_t> wav = SineWav(480);
    cSampleLoadRequest request;
    request.Data = wav.data();
    request.Size = static_cast<uint32_t>(wav.size());
    request.SampleDefinition = &definition;
    request.SampleVariationDefinition = &variation;
    auto* sample = static_cast<cSoundSystemSample_FMOD*>(sound.LoadSample(request));
    ASSERT_NE(sample, nullptr);
    // The first load that names the group creates its FMOD sound group.
    ASSERT_NE(group->SoundGroup, nullptr);
    fmod_host::cSoundState state;
    fmod_host::GetSoundState(sample->Sound, state);
    EXPECT_EQ(state.soundGroup, group->SoundGroup);
    // The variation's volume is expected in slot 1 of the sound's variations.
    EXPECT_EQ(state.variations[1], 0.25f);
    fmod_host::cSoundGroupState groupState;
    fmod_host::GetSoundGroupState(group->SoundGroup, groupState);
    EXPECT_EQ(groupState.name, "engines");
    EXPECT_EQ(groupState.behavior, FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST);
    // A limit set after creation is passed on to the existing FMOD group.
    group->SetMaxAudibleSounds(3);
    fmod_host::GetSoundGroupState(group->SoundGroup, groupState);
    EXPECT_EQ(groupState.maxAudible, 3);
    sample->Destroy();
}

TEST_F(SoundSamples, TemplatesTakeLimitsAndSoundsTakeLoadedItems)
{
    Start();
    auto* group = AddChannelGroup("sfx");
    cSampleDefinition* near = AddDefinition(group);
    near->DistanceMinMax = {2.0f, 20.0f};
    cSampleDefinition* far = AddDefinition(group);
    far->DistanceMinMax = {5.0f, 80.0f};
    cTestSoundResource* shortOne = AddResource(SineWav(24000), near);
    cTestSoundResource* longOne = AddResource(SineWav(96000), far);
    // Empty data gives a resource with no sample, as the next assert checks.
    cTestSoundResource* unloaded = AddResource({}, far);
    ASSERT_EQ(unloaded->GetSample(), nullptr);

    cSoundSystemSoundBase_FMOD base;
    for (cTestSoundResource* resource : {shortOne, longOne, unloaded}) {
        auto* item = new cSoundSystemSoundSampleItem;
        item->SetResource(resource);
        item->Weight = 2.0f;
        base.SoundSystemSampleItems.PushBack(item);
    }
    // Limits come from every item's definition: the smallest minimum (2 from near) and the largest
    // maximum (80 from far), with MaxLength taken from the longest loaded sample, SineWav(96000).
    base.RecomputeLimits();
    EXPECT_FLOAT_EQ(base.MaxLength, 2.0f);
    EXPECT_EQ(base.MinDistance, 2.0f);
    EXPECT_EQ(base.MaxDistance, 80.0f);

    base.Name = "engine";
    base.Unique = true;
    cSoundRequest request;
    request.Base = &base;
    cSoundSystemSound* made = sound.FindSound(request);
    ASSERT_NE(made, nullptr);
    // Only the two loaded items are copied, so Probability is their weights summed, 2 + 2 = 4, not
    // 6.
    EXPECT_EQ(made->SoundSystemSampleItems.Count(), 2);
    EXPECT_FLOAT_EQ(made->Probability, 4.0f);
    EXPECT_FLOAT_EQ(made->Length, 2.0f);
    EXPECT_TRUE(made->Unique);
    EXPECT_TRUE(made->Name.EqualsCStr("engine"));
    made->Destroy();

    cSoundSystemSoundBase_FMOD empty;
    request.Base = &empty;
    made = sound.FindSound(request);
    // A template with no loaded items still yields a sound object, but playing it fails.
    ASSERT_NE(made, nullptr) << "a template without loaded samples still gives a sound";
    cPlayRequest play;
    play.Sound = made;
    EXPECT_FALSE(sound.PlaySound(play));
    made->Destroy();
}

TEST_F(SoundSamples, NamesFindSampleAndBankResources)
{
    Start();
    cResourceManager resources;
    cSampleDefinition* definition = AddDefinition(AddChannelGroup("sfx"));
    const std::vector<uint8_t> wav = SineWav(480);
    // Registers a named resource in the local manager and loads a sample into it only when loaded
    // is true.
    auto addResource = [&](const char* name, bool loaded) {
        auto* resource = new cTestSoundResource;
        resource->Definition = definition;
        resource->SetName(cString(name));
        if (loaded) {
            cSampleLoadRequest request;
            request.Data = wav.data();
            request.Size = static_cast<uint32_t>(wav.size());
            request.SampleDefinition = definition;
            resource->SetSample(sound.LoadSample(request));
        }
        resources.AddResource(resource);
    };
    addResource("sound/door.wav", true);
    addResource("sound/cars/engine.bankdesc", true);
    addResource("sound/later.wav", false);

    // Names resolve without or with ".wav" and with backslashes or capitals in the path, but
    // "door.WAV", unknown names, the empty name and the ".grpdesc" extension do not. The unloaded
    // sample is found only with AllowUnloaded.
    const struct {
        const char* name;
        bool allowUnloaded;
        bool found;
    } cases[] = {{"sound/door", false, true},          {"sound/door.wav", false, true},
                 {"Sound\\Door.wav", false, true},     {"sound/door.WAV", false, false},
                 {"sound/cars/engine.bankdesc", false, true}, {"sound/missing", false, false},
                 {"sound/later", false, false},         {"sound/later", true, true},
                 {"", true, false},                     {"sound/door.grpdesc", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSoundRequest request;
        request.Name = c.name;
        request.Unique = true;
        request.AllowUnloaded = c.allowUnloaded;
        cSoundSystemSound* found = sound.FindSound(request);
        EXPECT_EQ(found != nullptr, c.found);
        if (found == nullptr)
            continue;
        EXPECT_TRUE(found->Unique);
        // The sound keeps the requested text as its name, not the normalised path.
        EXPECT_TRUE(found->Name.EqualsCStr(c.name));
        EXPECT_EQ(found->SoundSystemSampleItems.Count(), 1);
        found->Destroy();
    }
    cSoundSystemSoundBase* base = sound.FindSoundBase({cString("sound/later"), true});
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->SoundSystemSampleItems.Count(), 1);
    // The unloaded sample leaves MaxLength at -1.
    EXPECT_EQ(base->MaxLength, -1.0f);
    base->Destroy();
    base = sound.FindSoundBase({cString("sound/door"), false});
    ASSERT_NE(base, nullptr);
    // The loaded 480-frame door gives 0.01 s, together with an expected MaxDistance of 100.
    EXPECT_FLOAT_EQ(base->MaxLength, 0.01f);
    EXPECT_EQ(base->MaxDistance, 100.0f);
    base->Destroy();
}

// Counts read-callback calls and is reset before each stream plays.
int32_t g_streamReads = 0;

// Fills each requested buffer with silence and records the call.
void CountRead(cObject*, void* buffer, uint32_t bytes)
{
    ++g_streamReads;
    std::memset(buffer, 0, bytes);
}

TEST_F(SoundSamples, UserStreamsSizeTheirBufferAndReadThroughTheSource)
{
    Start();
    cSoundSystemSoundGroup_FMOD source;
    const struct {
        uint32_t bits;
        uint32_t length;
        FMOD_SOUND_FORMAT format;
    } cases[] = {{16, 81920, FMOD_SOUND_FORMAT_PCM16}, {12, 81920, FMOD_SOUND_FORMAT_PCM16},
                 {8, 40960, FMOD_SOUND_FORMAT_PCM8}, {24, 122880, FMOD_SOUND_FORMAT_PCM24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        cUserStreamRequest request;
        request.Channels = 2;
        request.Frequency = 44100;
        request.DecodeBufferSamples = 4096;
        request.BitsPerSample = c.bits;
        request.Source = &source;
        request.ReadCallback = &CountRead;
        auto* stream = static_cast<cUserStreamSound_FMOD*>(sound.CreateUserStream(request));
        ASSERT_NE(stream, nullptr);
        fmod_host::cSoundState state;
        fmod_host::GetSoundState(stream->Sound, state);
        EXPECT_EQ(state.info.length, c.length);
        EXPECT_EQ(state.info.format, c.format);
        EXPECT_EQ(state.info.decodebuffersize, 4096u);
        EXPECT_EQ(state.mode, 0x4AAu);
        g_streamReads = 0;
        ASSERT_TRUE(sound.PlayUserStream(stream));
        // Mixing 2048 samples drives playback, so the source must be read at least once.
        Mix(2048);
        EXPECT_GT(g_streamReads, 0);
        fmod_host::cChannelState channel;
        ASSERT_EQ(fmod_host::GetChannelState(stream->Channel, channel), FMOD_OK);
        fmod_host::cGroupState group;
        fmod_host::GetGroupState(channel.group, group);
        // The stream's channel is expected in a group with an empty name.
        EXPECT_EQ(group.name, "");
        sound.ReleaseUserStream(stream);
        // Release drops both the source reference and the FMOD sound, but the wrapper still needs
        // Destroy.
        EXPECT_EQ(stream->Source.Get(), nullptr);
        EXPECT_EQ(stream->Sound, nullptr);
        stream->Destroy();
    }
}

}  // namespace
