/*
 * Drives the sound back end through the cSoundTest fixture. A test starts the server and builds a
 * channel group, a sample definition and a resource from generated sine data. It then plays the
 * resulting cSoundSystemSound_FMOD and checks either the mixed output (RMS level, zero crossings)
 * or the device channel state read back through fmod_host. Fades advance through sound.Tick under
 * a stepped clock, or through direct AdvanceFades calls with elapsed seconds. Exact device calls
 * are compared through the fmod_host journal where it is enabled.
 */
#include "engine/sound/sound_test_fixture.h"

#include "host/win32/stepped_clock.h"

#include <cmath>

namespace {

using fmod_test::Rms;
using SoundPlayback = cSoundTest;

using fmod_test::kSineRms;

// Reads the device state of the sound's current channel; the EXPECT_EQ reports a failed query, and
// the returned state is only meaningful when it passes.
fmod_host::cChannelState ChannelOf(const cSoundSystemSound_FMOD* target)
{
    fmod_host::cChannelState state;
    EXPECT_EQ(fmod_host::GetChannelState(target->Channel, state), FMOD_OK);
    return state;
}

// The definition volume of 0.6 scales the sine's RMS alike on both output channels, within 1% of
// kSineRms * 0.6 over 9600 mixed frames, with exactly one device channel playing.
TEST_F(SoundPlayback, ASineIsHeardAtItsRmsTimesTheDefinitionVolume)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"), 0.6f)));
    ASSERT_NE(sine, nullptr);
    ASSERT_TRUE(Play(sine));
    const auto mix = Mix(9600);
    EXPECT_NEAR(Rms(mix, 0), kSineRms * 0.6, kSineRms * 0.6 * 0.01);
    EXPECT_NEAR(Rms(mix, 1), kSineRms * 0.6, kSineRms * 0.6 * 0.01);
    EXPECT_EQ(sound.GetChannelsPlaying(), 1);
}

// 4800 frames at the starting 48000 give about 200 zero crossings, and 96000 doubles them; the
// value stays on the sound, so a stop and a new start open the channel at 96000 again.
TEST_F(SoundPlayback, DoubleFrequencyDoublesTheZeroCrossingsAndIsKeptForTheNextStart)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_TRUE(Play(sine));
    EXPECT_EQ(sine->Frequency, 48000.0f);
    const int32_t normal = fmod_test::ZeroCrossings(Mix(4800), 0);
    sound.SetSoundFrequency(sine, 96000.0f);
    const int32_t doubled = fmod_test::ZeroCrossings(Mix(4800), 0);
    EXPECT_NEAR(normal, 200, 2);
    EXPECT_NEAR(doubled, 2 * normal, 2);
    sound.StopSoundNow(sine);
    ASSERT_TRUE(Play(sine));
    EXPECT_EQ(ChannelOf(sine).frequency, 96000.0f);
}

// A pause with a zero fade, a master mute and a master pause each make the next mix exactly
// silent; after unpausing the level must exceed 0.3 again.
TEST_F(SoundPlayback, PauseAndMuteAreSilent)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_TRUE(Play(sine));
    sound.SetSoundPaused(sine, true, 0.0f);
    EXPECT_TRUE(sine->Paused);
    EXPECT_EQ(Rms(Mix(480), 0), 0.0);
    sound.SetSoundPaused(sine, false, 0.0f);
    EXPECT_GT(Rms(Mix(480), 0), 0.3);
    sound.SetMuted(true);
    EXPECT_EQ(Rms(Mix(480), 0), 0.0);
    sound.SetMuted(false);
    sound.SetMasterPaused(true);
    EXPECT_EQ(Rms(Mix(480), 0), 0.0);
}

// Turns the host's stepped clock on for the scope of one test and off on destruction, so the
// setting does not carry into later tests.
struct cSteppedClock {
    cSteppedClock() { win32_host::SetSteppedClock(true); }
    ~cSteppedClock() { win32_host::SetSteppedClock(false); }
};

// A 2 s fade to 0.8 gives VolumeRate 0.8 / 2 = 0.4 and starts the channel at volume 0. The
// expected level is full at step 120, so each pump pass plus Tick advances 2 / 120 s; at step 30
// the check expects kSineRms * 0.8 * 0.25, and steps past 120 show the fade ended at 0.8.
TEST_F(SoundPlayback, AFadeInRisesLinearlyOverTicks)
{
    cSteppedClock stepped;
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(48000 * 3), AddDefinition(AddChannelGroup("sfx"))));
    const float volume = 0.8f;
    ASSERT_TRUE(Play(sine, &volume, 2.0f));
    EXPECT_EQ(ChannelOf(sine).volume, 0.0f);
    EXPECT_FLOAT_EQ(sine->VolumeRate, 0.4f);

    for (int32_t step = 1; step <= 150; ++step) {
        win32_host::EndPumpPass();
        sound.Tick();
        const double expected = kSineRms * 0.8 * std::min(1.0, step / 120.0);
        const double heard = Rms(Mix(800), 0);
        if (step % 30 == 0) {
            EXPECT_NEAR(heard, expected, 0.01 * kSineRms) << step;
        }
    }
    EXPECT_FALSE(sine->VolumeFading);
    EXPECT_FLOAT_EQ(sine->Volume, 0.8f);
}

// With minimum 10, maximum 100 and the listener at the origin, 5 is inside the minimum and gives
// gain 1, 55 gives (100 - 55) / (100 - 10) = 0.5, and the maximum gives 0.
TEST_F(SoundPlayback, ThreeDimensionalGainsFollowTheDistance)
{
    Start();
    cSampleDefinition* definition = AddDefinition(AddChannelGroup("world"));
    definition->Is3D = true;
    definition->DistanceMinMax = {10.0f, 100.0f};
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), definition));
    const mat4x3 atOrigin = kMat4x3Identity;
    sound.SetListenerAttributes(atOrigin, float3{0, 0, 0});
    const struct {
        float distance;
        double gain;
    } cases[] = {{5.0f, 1.0}, {55.0f, 0.5}, {100.0f, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        cPlayRequest request;
        request.Sound = sine;
        const float3 position{0, 0, c.distance};
        request.Position = &position;
        ASSERT_TRUE(sound.PlaySound(request));
        EXPECT_NEAR(Rms(Mix(4800), 0), kSineRms * c.gain, kSineRms * 0.01);
        sound.StopSoundNow(sine);
    }
}

// A requested volume of 3 against a definition volume of 0.5 ends at 1.0, both on the channel and
// in Volume.
TEST_F(SoundPlayback, PlayRequestsSetVolumeDistancesAndSubSound)
{
    Start();
    auto* group = AddChannelGroup("sfx");
    cSoundSystemSound_FMOD* half = SoundOf(AddResource(SineWav(480), AddDefinition(group, 0.5f)));
    const float loud = 3.0f;
    ASSERT_TRUE(Play(half, &loud));
    EXPECT_EQ(ChannelOf(half).volume, 1.0f);
    EXPECT_EQ(half->Volume, 1.0f);

    // Distances of -1 leave the minimum at -1 after the start, while the maximum reads 9.0 on the
    // sound and on the channel.
    cSampleDefinition* unset = AddDefinition(group);
    unset->Is3D = true;
    unset->DistanceMinMax = {-1.0f, -1.0f};
    cSoundSystemSound_FMOD* spatial = SoundOf(AddResource(SineWav(480), unset));
    ASSERT_TRUE(Play(spatial));
    EXPECT_EQ(spatial->DistanceMinMax.x, -1.0f);
    EXPECT_EQ(spatial->DistanceMinMax.y, 9.0f);
    EXPECT_EQ(ChannelOf(spatial).maxDistance, 9.0f);

    const auto bank = fmod_test::MakeBank({SineWav(480), SineWav(960), SineWav(1440)});
    cSoundSystemSound_FMOD* banked = SoundOf(AddResource(bank, AddDefinition(group)));
    ASSERT_NE(banked, nullptr);
    const auto* sample = static_cast<const cSoundSystemSample_FMOD*>(banked->SoundSystemSampleItems[0]->GetResource()->GetSample());
    FMOD::Sound* first = nullptr;
    sample->Sound->getSubSound(0, &first);
    // 5 and 3 lie past the bank's three sub-sounds and -1 asks for the default; all three play the
    // first sub-sound, while index 2 below plays a different one.
    for (int32_t subSound : {5, -1, 3}) {
        SCOPED_TRACE(subSound);
        cPlayRequest request;
        request.Sound = banked;
        request.SubSound = subSound;
        ASSERT_TRUE(sound.PlaySound(request));
        EXPECT_EQ(ChannelOf(banked).sound, first);
        sound.StopSoundNow(banked);
    }
    cPlayRequest second;
    second.Sound = banked;
    second.SubSound = 2;
    ASSERT_TRUE(sound.PlaySound(second));
    EXPECT_NE(ChannelOf(banked).sound, first);

    cSoundSystemSound_FMOD* groupless = SoundOf(AddResource(SineWav(480), AddDefinition(nullptr)));
    ASSERT_NE(groupless, nullptr);
    EXPECT_FALSE(Play(groupless));
}

// The second setPosition argument, 1, is FMOD's millisecond unit. Mode 0 counts from the start
// (2.5 s gives 2500) and mode 2 from the end (3 s gives 10000 - 3000 = 7000); 12 s in mode 0 gives
// 10000, exactly 10 s gives 0, and 12 s in mode 2 gives 0. With Length forced to 0, every mode
// gives 0.
TEST_F(SoundPlayback, PlayPositionsFoldAtTheLength)
{
    Start();
    cSoundSystemSound_FMOD* tenSeconds = SoundOf(AddResource(SineWav(10000, 1000), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_FLOAT_EQ(tenSeconds->Length, 10.0f);
    ASSERT_TRUE(Play(tenSeconds));
    fmod_host::SetJournalEnabled(true);
    const struct {
        float seconds;
        int32_t mode;
        const char* call;
    } cases[] = {{12.0f, 0, "Channel::setPosition(10000, 1)"}, {10.0f, 0, "Channel::setPosition(0, 1)"},
                 {3.0f, 2, "Channel::setPosition(7000, 1)"},   {12.0f, 2, "Channel::setPosition(0, 1)"},
                 {2.5f, 0, "Channel::setPosition(2500, 1)"}};
    for (const auto& c : cases) {
        fmod_host::ClearJournal();
        sound.SetSoundPlayPosition(tenSeconds, c.seconds, c.mode);
        EXPECT_EQ(Calls("Channel::setPosition"), std::vector<std::string>{c.call}) << c.seconds << " " << c.mode;
    }
    tenSeconds->Length = 0.0f;
    for (int32_t mode : {0, 1, 2}) {
        fmod_host::ClearJournal();
        sound.SetSoundPlayPosition(tenSeconds, 4.0f, mode);
        EXPECT_EQ(Calls("Channel::setPosition"), std::vector<std::string>{"Channel::setPosition(0, 1)"}) << mode;
    }
}

// A 0.5 s fade to pause is at factor 1 - 0.25 / 0.5 = 0.5 after 0.25 s; unpausing then switches to
// kFadeInAfterPause without the channel ever pausing. A later pause run past its fade (0.6 s
// against 0.5 s) pauses both the sound and the channel.
TEST_F(SoundPlayback, APauseReversedWithinItsFadeNeverPauses)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_TRUE(Play(sine));
    sound.SetSoundPaused(sine, true, 0.5f);
    EXPECT_EQ(sine->FadeMode, cSoundSystemSound::kFadeToPause);
    sine->AdvanceFades(0.25f);
    EXPECT_NEAR(sine->FadeFactor, 0.5f, 1e-5f);
    sound.SetSoundPaused(sine, false, 0.5f);
    EXPECT_EQ(sine->FadeMode, cSoundSystemSound::kFadeInAfterPause);
    EXPECT_FALSE(ChannelOf(sine).paused);
    sine->AdvanceFades(0.5f);
    EXPECT_EQ(sine->FadeFactor, 1.0f);
    EXPECT_FALSE(sine->Paused);
    EXPECT_FALSE(ChannelOf(sine).paused);

    sound.SetSoundPaused(sine, true, 0.5f);
    sine->AdvanceFades(0.6f);
    EXPECT_TRUE(sine->Paused);
    EXPECT_TRUE(ChannelOf(sine).paused);
}

// Playing stays true at the halfway mark of the 0.5 s stop fade; the second 0.25 s completes it,
// clearing the channel and removing the sound from the playing list.
TEST_F(SoundPlayback, StopWithAFadeKeepsPlayingUntilTheFadeEnds)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_TRUE(Play(sine));
    sound.StopSound(sine, 0.5f);
    EXPECT_TRUE(sine->Playing);
    sine->AdvanceFades(0.25f);
    EXPECT_TRUE(sine->Playing);
    sine->AdvanceFades(0.25f);
    EXPECT_FALSE(sine->Playing);
    EXPECT_EQ(sine->Channel, nullptr);
    EXPECT_EQ(sound.PlayingSounds().Count(), 0);
}

// With a zero fade the mix applies at once: the first level reads 0.2 on the sound and the
// channel, the second 1.0. A 1 s fade from 0.2 to 0.6 then stands at 0.4 after 0.5 s, with bit 1
// set in InputFading.
TEST_F(SoundPlayback, InputMixFadesAndSnapsWhenTheChannelEnds)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(4800), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_TRUE(Play(sine));
    sound.SetSoundInputMix2(sine, 1, 0.2f, 3, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(sine->InputLevels[0], 0.2f);
    EXPECT_FLOAT_EQ(sine->InputLevels[1], 1.0f);
    EXPECT_FLOAT_EQ(ChannelOf(sine).inputLevels[0], 0.2f);
    sound.SetSoundInputMix(sine, 1, 0.6f, 1.0f);
    sine->AdvanceFades(0.5f);
    EXPECT_NEAR(sine->InputLevels[0], 0.4f, 1e-5f);
    EXPECT_EQ(sine->InputFading, 1u);
    // 4801 frames run one past the 4800-frame sample, so the channel ends; the next Tick stops the
    // sound and snaps the unfinished fade to its target 0.6, clearing InputFading.
    Mix(4801);
    sound.Tick();
    EXPECT_FALSE(sine->Playing);
    EXPECT_FLOAT_EQ(sine->InputLevels[0], 0.6f);
    EXPECT_EQ(sine->InputFading, 0u);
}

// The prefix "mus" stops only "music2": "Music" differs in case, and "mu" is shorter than the
// prefix.
TEST_F(SoundPlayback, StopsGroupsByCaseSensitivePrefix)
{
    Start();
    cSoundSystemSound_FMOD* music = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("music2"))));
    cSoundSystemSound_FMOD* upper = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("Music"))));
    cSoundSystemSound_FMOD* sfx = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("mu"))));
    ASSERT_TRUE(Play(music) && Play(upper) && Play(sfx));
    sound.StopSoundsInChannelGroup(cString("mus"));
    EXPECT_FALSE(music->Playing);
    EXPECT_TRUE(upper->Playing);
    EXPECT_TRUE(sfx->Playing);
    EXPECT_EQ(sound.PlayingSounds().Count(), 2);
}

// While the game is paused only the IgnorePause group is heard, at 0.5. After unpausing both sines
// play in step, so their levels add to 1.0 + 0.5 = 1.5 times kSineRms.
TEST_F(SoundPlayback, IgnorePauseGroupsKeepPlayingWhenTheGamePauses)
{
    Start();
    cSoundSystemSound_FMOD* game = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("game"))));
    auto* menuGroup = AddChannelGroup("menu");
    menuGroup->IgnorePause = true;
    cSoundSystemSound_FMOD* menu = SoundOf(AddResource(SineWav(), AddDefinition(menuGroup, 0.5f)));
    ASSERT_TRUE(Play(game) && Play(menu));
    sound.SetGamePaused(true);
    EXPECT_NEAR(Rms(Mix(4800), 0), kSineRms * 0.5, kSineRms * 0.01);
    sound.SetGamePaused(false);
    EXPECT_NEAR(Rms(Mix(4800), 0), kSineRms * 1.5, kSineRms * 0.02);
    EXPECT_TRUE(sound.IsGamePaused() == false);
    EXPECT_EQ(sound.GamePauseChanges(), 2);
}

// Every group gets a device group, but a parent link only when its parent name resolves without a
// cycle. An empty name links, while "self" and the a-b-c ring do not. "intoCycle" links to "a"
// despite the ring, and a missing parent leaves no link.
TEST_F(SoundPlayback, ChannelGroupsNestUnlessTheirParentNamesFormACycle)
{
    const struct {
        const char* name;
        const char* parent;
        bool linked;
    } cases[] = {
        {"sfx", "", true},         {"cars", "sfx", true},       {"self", "self", false},
        {"a", "b", false},         {"b", "c", false},           {"c", "a", false},
        {"intoCycle", "a", true},  {"orphan", "missing", false},
    };
    Start();
    for (const auto& c : cases)
        AddChannelGroup(c.name)->ParentChannelGroupName = c.parent;
    // ChannelGroups keeps the order AddChannelGroup appended them in, which is what lets cases[i]
    // describe ChannelGroups[i].
    for (int32_t i = 0; i < sound.ChannelGroups.Count(); ++i)
        sound.CreateChannelGroup(sound.ChannelGroups[i], false);
    for (int32_t i = 0; i < sound.ChannelGroups.Count(); ++i) {
        const auto* group = static_cast<const cSoundSystemChannelGroup_FMOD*>(sound.ChannelGroups[i]);
        SCOPED_TRACE(group->GetName().CStr());
        EXPECT_NE(group->Group, nullptr);
        EXPECT_EQ(group->ParentGroup != nullptr, cases[i].linked);
    }
    EXPECT_EQ(static_cast<cSoundSystemChannelGroup_FMOD*>(sound.ChannelGroups[1])->ParentGroup,
              static_cast<cSoundSystemChannelGroup_FMOD*>(sound.ChannelGroups[0])->Group);
}

// With one active sound allowed, the second start steals the first's channel. The first sound
// keeps the stale handle until IsSoundPlaying clears it, and a later volume change on it must not
// reach the channel the second now uses.
TEST_F(SoundPlayback, AStolenChannelIsForgotten)
{
    sound.MaxActiveSounds = 1;
    Start();
    auto* group = AddChannelGroup("sfx");
    cSoundSystemSound_FMOD* first = SoundOf(AddResource(SineWav(), AddDefinition(group)));
    cSoundSystemSound_FMOD* second = SoundOf(AddResource(SineWav(), AddDefinition(group)));
    ASSERT_TRUE(Play(first) && Play(second));
    EXPECT_NE(first->Channel, nullptr);
    EXPECT_FALSE(sound.IsSoundPlaying(first));
    EXPECT_EQ(first->Channel, nullptr);
    EXPECT_TRUE(sound.IsSoundPlaying(second));
    sound.SetSoundVolume(first, 0.5f, 0.0f);
    EXPECT_EQ(ChannelOf(second).volume, 1.0f);
}

// A non-unique, non-looped sound restarted while playing gets a new channel and keeps one
// playing-list entry, while its earlier device channel plays on, so two channels are counted.
TEST_F(SoundPlayback, ARestartOfAPlayingSoundKeepsOneEntry)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"))));
    sine->Unique = false;
    ASSERT_FALSE(sine->Looped);
    ASSERT_TRUE(Play(sine));
    FMOD::Channel* earlier = sine->Channel;
    ASSERT_TRUE(Play(sine));
    EXPECT_NE(sine->Channel, earlier);
    EXPECT_EQ(sound.PlayingSounds().Count(), 1);
    EXPECT_EQ(sound.GetChannelsPlaying(), 2) << "the earlier channel plays on by itself";
}

// After Shutdown the channel is cleared. Stopping, ticking, dropping the sample and releasing and
// destroying a user stream then make no device calls, as the empty journal shows.
TEST_F(SoundPlayback, AfterStopNothingCallsTheReleasedSystem)
{
    Start();
    cTestSoundResource* resource = AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx")));
    cSoundSystemSound_FMOD* sine = SoundOf(resource);
    ASSERT_TRUE(Play(sine));
    cUserStreamRequest request;
    request.Channels = 1;
    request.Frequency = 48000;
    request.DecodeBufferSamples = 256;
    cUserStreamSound* stream = sound.CreateUserStream(request);
    ASSERT_NE(stream, nullptr);
    sound.Shutdown();
    EXPECT_EQ(sine->Channel, nullptr);
    fmod_host::SetJournalEnabled(true);
    sound.StopSoundNow(sine);
    sound.Tick();
    resource->SetSample(nullptr);
    sound.ReleaseUserStream(stream);
    stream->Destroy();
    EXPECT_TRUE(fmod_host::Journal().empty());
    EXPECT_EQ(sound.PlayingSounds().Count(), 1);
}

// One forced failure of System::update during Tick shuts the server down: it is not started, has
// no system, and its sound is stopped and dropped from the playing list.
TEST_F(SoundPlayback, AFailingUpdateStopsTheServerAndDropsEverySound)
{
    Start();
    cSoundSystemSound_FMOD* sine = SoundOf(AddResource(SineWav(), AddDefinition(AddChannelGroup("sfx"))));
    ASSERT_TRUE(Play(sine));
    fmod_host::ForceResult("System::update", 1, FMOD_ERR_BADCOMMAND);
    sound.Tick();
    EXPECT_FALSE(sound.IsStarted());
    EXPECT_EQ(sound.GetSystem(), nullptr);
    EXPECT_FALSE(sine->Playing);
    EXPECT_EQ(sound.PlayingSounds().Count(), 0);
}

}  // namespace
