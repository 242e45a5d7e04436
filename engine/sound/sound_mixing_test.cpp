/*
 * Tests the FMOD back end's mixing through the shared sound test fixture. It covers channel-group
 * volume and ducking, the group low-pass filter, sound-group voice limits, reverb presets and
 * their environment table, device reverbs, and choice lists built from the server's collections.
 * Audible results are checked by mixing blocks of output and comparing their RMS with kSineRms,
 * the RMS of one test sine. Device state is read back through the fmod_host helpers.
 */
#include "engine/sound/sound_test_fixture.h"

#include "engine/sound/mixing_presets.h"
#include "engine/sound/reverb_preset.h"
#include "engine/sound/sound_enumerations.h"

#include <cmath>

namespace {

using fmod_test::Rms;
using SoundMixing = cSoundTest;

using fmod_test::kSineRms;

// Reads the volume the device group actually holds, not the object's stored value, so the tests
// see what the server applied.
float DeviceVolume(const cSoundSystemChannelGroup_FMOD* group)
{
    fmod_host::cGroupState state;
    EXPECT_TRUE(fmod_host::GetGroupState(group->Group, state));
    return state.volume;
}

TEST_F(SoundMixing, DuckingScalesTheGroupVolumeOnlyWhileItsModifierIsAboveZero)
{
    Start();
    cSoundSystemChannelGroup_FMOD* group = AddChannelGroup("Music");
    group->SetVolume(0.5f);
    group->SetDefaultVolume(0.8f);
    group->SetDuckingVolume(0.25f);
    // The setters above run before the device group exists, so creating it must apply all three
    // values: 0.5 x 0.8 = 0.4, with ducking off because the modifier is still at its default of
    // -1.
    sound.CreateChannelGroup(group, false);
    EXPECT_FLOAT_EQ(DeviceVolume(group), 0.4f) << "made without ducking";
    group->SetDuckingVolumeModifier(1.0f);
    // With modifier 1 the factor is (0.25 - 1) x 1 + 1 = 0.25, so 0.4 x 0.25 = 0.1. Setting the
    // modifier back to -1 must restore 0.4.
    EXPECT_FLOAT_EQ(DeviceVolume(group), 0.1f);
    group->SetDuckingVolumeModifier(-1.0f);
    EXPECT_FLOAT_EQ(DeviceVolume(group), 0.4f);
}

TEST_F(SoundMixing, AFilteredGroupStartsBypassedAndCutsAHighToneAtItsCutoff)
{
    Start();
    cSoundSystemChannelGroup_FMOD* sfx = AddChannelGroup("Sfx");
    sfx->FilterEnabled = true;
    // SfxCars is a child of Sfx by name. Only the parent has the filter enabled, so the tone
    // reaches Sfx's low-pass through the hierarchy.
    cSoundSystemChannelGroup_FMOD* cars = AddChannelGroup("SfxCars");
    cars->ParentChannelGroupName = cString("Sfx");
    // One second of a 5000 Hz sine at 48000 Hz, mono. LoopCount -1 loops it forever, so every
    // later mix still has signal.
    const std::vector<uint8_t> tone = fmod_test::MakeWav(fmod_test::Sine(5000.0f, 48000, 48000), 1, 48000);
    cSampleDefinition* definition = AddDefinition(cars);
    definition->LoopCount = -1;
    cSoundSystemSound_FMOD* engine = SoundOf(AddResource(tone, definition));
    EXPECT_EQ(sound.ApplyChannelGroupFilter(cars), 0) << "a group without filter";
    ASSERT_TRUE(Play(engine));
    ASSERT_NE(sfx->LowPass, nullptr);
    // 4800 frames is a tenth of a second at 48000 Hz. Staying within 1 percent of kSineRms shows
    // the filter does not yet act.
    EXPECT_NEAR(Rms(Mix(4800), 0), kSineRms, kSineRms * 0.01) << "bypassed until applied";

    sfx->Cutoff = 500.0f;
    EXPECT_EQ(sound.ApplyChannelGroupFilter(sfx), FMOD_OK);
    // One block is mixed and dropped so that the measured block follows the cut-off change. Below
    // -20 dB means the RMS ratio is under 0.1.
    Mix(2400);
    EXPECT_LT(20.0 * std::log10(Rms(Mix(2400), 0) / kSineRms), -20.0);

    // A negative cut-off bypasses the filter. The device still holds the earlier 500 Hz parameter,
    // and the tone passes whole again.
    sfx->Cutoff = -1.0f;
    sound.ApplyChannelGroupFilter(sfx);
    fmod_host::cDspState state;
    fmod_host::GetDspState(sfx->LowPass, state);
    EXPECT_TRUE(state.bypass);
    EXPECT_EQ(state.parameters[0], 500.0f) << "a bypass keeps the cut-off";
    EXPECT_NEAR(Rms(Mix(4800), 0), kSineRms, kSineRms * 0.01);
}

struct cGroupLimitCase {
    int32_t behaviour;
    bool thirdStarts;
    bool firstStillPlays;
    double heard;    // in sines
};

TEST_F(SoundMixing, SoundGroupsOfTwoFailMuteOrStealTheThirdStart)
{
    // Each case uses the same limit of two with a different behaviour: fail refuses the third
    // start, mute starts it unheard, and steal-lowest starts it and stops the first. Every case
    // expects two sounds heard, so the RMS is 2 x kSineRms.
    const cGroupLimitCase cases[] = {
        {ecMaxAudibleBehaviour::kFail, false, true, 2.0},
        {ecMaxAudibleBehaviour::kMute, true, true, 2.0},
        {ecMaxAudibleBehaviour::kStealLowest, true, false, 2.0},
    };
    Start();
    const std::vector<uint8_t> wav = SineWav();
    for (const cGroupLimitCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each pass adds a fresh sound group and channel group to the server. The three sounds are
        // stopped at the end so the next case starts with no voices.
        auto* group = new cSoundSystemSoundGroup_FMOD;
        group->SetName(cString("hits"));
        group->SetMaxAudibleSounds(2);
        group->SetMaxAudibleBehaviour(c.behaviour);
        sound.SoundGroups.PushBack(group);
        cSampleDefinition* definition = AddDefinition(AddChannelGroup("Sfx"));
        definition->SetSoundGroup(group);
        cTestSoundResource* hit = AddResource(wav, definition);
        cSoundSystemSound_FMOD* first = SoundOf(hit);
        cSoundSystemSound_FMOD* second = SoundOf(hit);
        cSoundSystemSound_FMOD* third = SoundOf(hit);
        ASSERT_TRUE(Play(first));
        ASSERT_TRUE(Play(second));
        EXPECT_EQ(Play(third), c.thirdStarts);
        EXPECT_EQ(sound.IsSoundPlaying(first), c.firstStillPlays);
        EXPECT_NEAR(Rms(Mix(4800), 0), c.heard * kSineRms, kSineRms * 0.02);
        for (cSoundSystemSound* each : {first, second, third})
            sound.StopSoundNow(each);
    }
}

TEST_F(SoundMixing, ANewReverbPresetHasTheDefaultsAndNoEnvironmentApplied)
{
    cReverbPreset_FMOD preset;
    EXPECT_EQ(preset.GetPreset(), 0);
    EXPECT_EQ(preset.Environment, -1);
    EXPECT_EQ(preset.Room, -1000);
    EXPECT_EQ(preset.Flags, 31);
    EXPECT_EQ(preset.EnvSize, 7.5f);
    EXPECT_EQ(preset.HFReference, 5000.0f);
    // The environment list has 27 names, indexes 0 to 26, the same range SetPreset accepts in the
    // later tests.
    ecSNDSYS_ENV_PRESETS environments;
    environments.Fill(nullptr);
    ASSERT_EQ(environments.Names().Count(), 27);
    EXPECT_EQ(environments.Names()[2], cStringW(u"Padded Cell"));
    EXPECT_EQ(environments.Names()[26], cStringW(u"Psychotic"));
}

struct cEnvironmentCase {
    int32_t preset;
    int32_t environment;
    float envSize;
    int32_t room;
    int32_t roomHF;
    float decayTime;
    float decayHFRatio;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay;
    float diffusion;
    float density;
    int32_t flags;
};

TEST_F(SoundMixing, ChoosingAPresetOverwritesEveryReverbField)
{
    // Each row is a preset index with the values SetPreset must write. The environment is the
    // index minus one, so preset 0 gives -1 and preset 9 gives 8.
    const cEnvironmentCase cases[] = {
        {0, -1, 7.5f, -10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.0f, 0.0f, 0x33F},
        {1, 0, 7.5f, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100.0f, 100.0f, 0x3F},
        {2, 1, 1.4f, -1000, -6000, 0.17f, 0.10f, -1204, 0.001f, 207, 0.002f, 100.0f, 100.0f, 0x3F},
        {9, 8, 14.6f, -1000, 0, 2.91f, 1.30f, -602, 0.015f, -302, 0.022f, 100.0f, 100.0f, 0x1F},
        {23, 22, 1.8f, -1000, -4000, 1.49f, 0.10f, -449, 0.007f, 1700, 0.011f, 100.0f, 100.0f, 0x3F},
        {26, 25, 1.0f, -1000, -151, 7.56f, 0.91f, -626, 0.020f, 774, 0.030f, 100.0f, 100.0f, 0x1F},
    };
    for (const cEnvironmentCase& c : cases) {
        SCOPED_TRACE(c.preset);
        cReverbPreset_FMOD preset;
        // These fields are set to non-default values first, so the checks below prove SetPreset
        // resets them too, not only the table's fields.
        preset.EnvInstance = 3;
        preset.RoomLF = -50;
        preset.ReverbPan2 = 0.5f;
        preset.AirAbsorptionHF = -50.0f;
        preset.SetPreset(c.preset);    // works while the server is not started
        EXPECT_EQ(preset.Environment, c.environment);
        EXPECT_EQ(preset.EnvSize, c.envSize);
        EXPECT_EQ(preset.Room, c.room);
        EXPECT_EQ(preset.RoomHF, c.roomHF);
        EXPECT_EQ(preset.DecayTime, c.decayTime);
        EXPECT_EQ(preset.DecayHFRatio, c.decayHFRatio);
        EXPECT_EQ(preset.Reflections, c.reflections);
        EXPECT_EQ(preset.ReflectionsDelay, c.reflectionsDelay);
        EXPECT_EQ(preset.Reverb, c.reverb);
        EXPECT_EQ(preset.ReverbDelay, c.reverbDelay);
        EXPECT_EQ(preset.Diffusion, c.diffusion);
        EXPECT_EQ(preset.Density, c.density);
        EXPECT_EQ(preset.Flags, c.flags);
        EXPECT_EQ(preset.EnvInstance, 0);
        EXPECT_EQ(preset.RoomLF, 0);
        EXPECT_EQ(preset.DecayLFRatio, 1.0f);
        EXPECT_EQ(preset.ReverbPan2, 0.0f);
        EXPECT_EQ(preset.AirAbsorptionHF, -5.0f);
        EXPECT_EQ(preset.HFReference, 5000.0f);
        EXPECT_EQ(preset.LFReference, 250.0f);
        EXPECT_EQ(preset.RoomRolloffFactor, 0.0f);
    }
}

TEST_F(SoundMixing, APresetOutsideTheEnvironmentsOrOfAnotherClassIsLeftAsItIs)
{
    // -1 and 27 fall just outside the 0 to 26 table. The stored index still changes, while the
    // reverb fields stay as they were.
    for (int32_t outside : {-1, 27, 1000000}) {
        cReverbPreset_FMOD preset;
        preset.Room = -123;
        preset.SetPreset(outside);
        EXPECT_EQ(preset.Room, -123);
        EXPECT_EQ(preset.GetPreset(), outside);
    }
    cReverbPreset plain;
    plain.SetPreset(0);
    EXPECT_EQ(plain.Room, -1000) << "only the back end's presets are filled";
}

TEST_F(SoundMixing, ReverbsAreMadePlacedSwitchedAndReleasedThroughTheServer)
{
    cReverbPreset_FMOD cave;
    cave.SetPreset(9);
    // Before Start there is no device to make a reverb on. After Start, a plain cReverbPreset, not
    // the FMOD subclass, is still refused.
    EXPECT_EQ(sound.CreateReverb(&cave), nullptr) << "not started";
    Start();
    cReverbPreset plain;
    EXPECT_EQ(sound.CreateReverb(&plain), nullptr);
    sound.ReleaseReverb(nullptr);
    cSoundSystemReverb* reverb = sound.CreateReverb(&cave);
    ASSERT_NE(reverb, nullptr);
    ASSERT_TRUE(reverb->IsA(cSoundSystemReverb_FMOD::Class()));
    FMOD::Reverb* device = static_cast<cSoundSystemReverb_FMOD*>(reverb)->Reverb;
    sound.SetReverb3DAttributes(reverb, float3{10, 0, -4}, float2{5, 30});
    sound.SetReverbActive(reverb, false);
    fmod_host::cReverbState state;
    ASSERT_TRUE(fmod_host::GetReverbState(device, state));
    // These are preset 9's table values (environment 8, decay time 2.91, flags 0x1F), read back
    // from the device.
    EXPECT_EQ(state.properties.Environment, 8);
    EXPECT_EQ(state.properties.DecayTime, 2.91f);
    EXPECT_EQ(state.properties.Flags, 0x1Fu);
    EXPECT_EQ(state.position.x, 10.0f);
    EXPECT_EQ(state.minDistance, 5.0f);
    EXPECT_EQ(state.maxDistance, 30.0f);
    EXPECT_FALSE(state.active);

    cReverbPreset_FMOD underwater;
    underwater.SetPreset(23);
    sound.SetAmbientReverb(&underwater);
    // The plain preset is not applied, so the ambient reverb keeps underwater's Reverb value of
    // 1700 from preset 23.
    sound.SetAmbientReverb(&plain);
    fmod_host::cSystemState system;
    fmod_host::GetSystemState(sound.GetSystem(), system);
    EXPECT_EQ(system.ambientReverb.Reverb, 1700);

    // Releasing frees the device reverb, leaving none live. The wrapper object is destroyed
    // separately afterwards.
    sound.ReleaseReverb(reverb);
    EXPECT_EQ(fmod_host::LiveReverbs(sound.GetSystem()), 0);
    reverb->Destroy();
}

TEST_F(SoundMixing, PresetsAndTheirChoiceListComeFromTheServersCollections)
{
    auto* cave = new cReverbPreset_FMOD;
    cave->SetName(cString("cave"));
    sound.ReverbPresets.PushBack(cave);
    ecReverbPreset presets;
    presets.Fill(nullptr);
    // Two entries: the fixed empty choice first, then the one preset added above.
    ASSERT_EQ(presets.Texts().Count(), 2);
    EXPECT_EQ(presets.Texts()[0], cStringW(u"PRESET NOT SELECTED"));
    EXPECT_EQ(presets.Objects()[1].Get(), cave);
    cLowPassFilterPreset lowPass;
    EXPECT_EQ(lowPass.QValue, 1.0f);
    EXPECT_EQ(lowPass.CutOffFrequencyModifierCurve.Count(), 0);
    cAudioDuckingPreset ducking;
    EXPECT_EQ(ducking.Priority, 0);
}

}  // namespace
