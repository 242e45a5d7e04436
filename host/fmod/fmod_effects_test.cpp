/*
 * Tests what the effects do to the mix and how sound groups limit voices. It covers a low-pass on
 * a parent group filtering a channel placed in a nested child group, and a low-pass letting a low
 * tone through. It also covers the master compressor holding peaks near its threshold, the three
 * max-audible behaviours when a third channel starts in a group of two, and reverbs kept as state
 * until released. Levels are measured as Rms over mixed frames after filters have had time to
 * settle.
 */
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_files.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fmod_test::cTestSystem;
using fmod_test::MakeWav;
using fmod_test::Rms;
using fmod_test::Sine;

using fmod_test::kRate;

// The playSound result is ignored; the channel stays null if the start failed.
FMOD::Channel* Start(cTestSystem& test, FMOD::Sound* sound)
{
    FMOD::Channel* channel = nullptr;
    test.system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    return channel;
}

double Decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// The level of the last `frames` of a mix of `total` frames (the filter settles first).
double SettledRms(cTestSystem& test, uint32_t total, uint32_t frames)
{
    // The first part of the mix is thrown away so that the filter's start-up transient is not
    // measured.
    test.Mix(total - frames);
    return Rms(test.Mix(frames), 0);
}

TEST(FmodEffects, ALowPassOnANestedGroupCutsAHighToneUntilBypassed)
{
    cTestSystem test;
    FMOD::Sound* tone = test.Load(MakeWav(Sine(5000, kRate, kRate), 1, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::ChannelGroup* parent = nullptr;
    FMOD::ChannelGroup* child = nullptr;
    test.system->createChannelGroup("Sfx", &parent);
    test.system->createChannelGroup("SfxCars", &child);
    parent->addGroup(child);
    FMOD::DSP* lowPass = nullptr;
    test.system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowPass);
    // The filter sits on the parent and the channel plays in the child, so filtering must reach
    // channels of nested groups.
    parent->addDSP(lowPass, nullptr);
    Start(test, tone)->setChannelGroup(child);

    const double open = SettledRms(test, 4800, 2400);
    lowPass->setParameter(0, 500.0f);
    const double filtered = SettledRms(test, 4800, 2400);
    lowPass->setBypass(true);
    const double bypassed = SettledRms(test, 4800, 2400);

    // A sine of amplitude 0.5 has an RMS of 0.5/√2 ≈ 0.354.
    const double unfiltered = 0.5 / std::sqrt(2.0);
    // A 500 Hz cut-off must take a 5 kHz tone down by more than 20 dB.
    EXPECT_LT(Decibels(filtered / unfiltered), -20.0);
    EXPECT_NEAR(bypassed, unfiltered, unfiltered * 0.01);
    // The first measurement ran at kLowPassDefaultCutoff, 5 kHz, before any parameter was set.
    EXPECT_LT(open, unfiltered) << "the default cut-off of 5 kHz already takes some of a 5 kHz tone";
}

TEST(FmodEffects, ALowPassLetsALowToneThrough)
{
    cTestSystem test;
    FMOD::Sound* tone = test.Load(MakeWav(Sine(100, kRate, kRate), 1, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::ChannelGroup* master = nullptr;
    test.system->getMasterChannelGroup(&master);
    FMOD::DSP* lowPass = nullptr;
    test.system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowPass);
    lowPass->setParameter(0, 2000.0f);
    master->addDSP(lowPass, nullptr);
    Start(test, tone);
    const double unfiltered = 0.5 / std::sqrt(2.0);
    // A 100 Hz tone under a 2 kHz cut-off keeps its level within 2%.
    EXPECT_NEAR(SettledRms(test, 9600, 4800), unfiltered, unfiltered * 0.02);
}

TEST(FmodEffects, TheMasterCompressorHoldsALoudMixNearItsThreshold)
{
    cTestSystem test;
    FMOD::Sound* tone = test.Load(MakeWav(Sine(200, kRate, kRate), 1, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::ChannelGroup* master = nullptr;
    test.system->getMasterChannelGroup(&master);
    FMOD::DSP* compressor = nullptr;
    test.system->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &compressor);
    // -12 dB is about 0.251 as a factor.
    compressor->setParameter(0, -12.0f);    // threshold 0.25
    compressor->setParameter(1, 10.0f);
    compressor->setParameter(2, 200.0f);
    master->addDSP(compressor, nullptr);
    Start(test, tone);

    // Half a second lets the 10 ms attack settle before 4800 frames are measured.
    const std::vector<float> settled = [&] {
        test.Mix(kRate / 2);
        return test.Mix(4800);
    }();
    float peak = 0.0f;
    for (float sample : settled)
        peak = std::max(peak, std::fabs(sample));
    // Unprocessed peaks would be 0.5; the compressor must hold them between 0.2 and 0.3, around
    // the 0.25 threshold.
    EXPECT_LT(peak, 0.3f);
    EXPECT_GT(peak, 0.2f);

    compressor->setBypass(true);
    // With the compressor bypassed, the full level returns.
    EXPECT_NEAR(Rms(test.Mix(4800), 0), 0.5 / std::sqrt(2.0), 0.005);
}

struct cLimitCase {
    FMOD_SOUNDGROUP_BEHAVIOR behaviour;
    FMOD_RESULT thirdStart;
    int32_t voicesAfter;
    // The sum of the volumes of the channels that are heard.
    double levelAfter;    // in sines of amplitude 0.5 heard
};

class FmodSoundGroupLimit : public ::testing::TestWithParam<cLimitCase> {};

TEST_P(FmodSoundGroupLimit, AThirdStartInAGroupOfTwo)
{
    const cLimitCase& c = GetParam();
    cTestSystem test;
    FMOD::Sound* tone = test.Load(MakeWav(Sine(1000, kRate, kRate), 1, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::SoundGroup* group = nullptr;
    test.system->createSoundGroup("hits", &group);
    group->setMaxAudible(2);
    group->setMaxAudibleBehavior(c.behaviour);
    tone->setSoundGroup(group);

    FMOD::Channel* first = Start(test, tone);
    FMOD::Channel* second = Start(test, tone);
    first->setPriority(200);    // the lowest priority of the two
    second->setPriority(10);
    // Different volumes tell which channels are heard: 0.5, 0.25 and 1.0.
    first->setVolume(0.5f);
    second->setVolume(0.25f);
    FMOD::Channel* third = nullptr;
    // FAIL refuses the third start, leaving 0.5 + 0.25 = 0.75. MUTE starts it but keeps it silent:
    // three voices, still 0.75. STEALLOWEST stops the first channel and hears 0.25 + 1.0 = 1.25.
    EXPECT_EQ(test.system->playSound(FMOD_CHANNEL_FREE, tone, false, &third), c.thirdStart);
    if (third != nullptr)
        third->setVolume(1.0f);
    EXPECT_EQ(fmod_host::ActiveVoices(test.system), c.voicesAfter);
    const double sine = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(Rms(test.Mix(4800), 0), c.levelAfter * sine, 0.01);
    bool playing = false;
    // isPlaying on the first channel fails only when that channel was stolen.
    EXPECT_EQ(first->isPlaying(&playing) == FMOD_OK, c.behaviour != FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST);

    if (c.behaviour == FMOD_SOUNDGROUP_BEHAVIOR_MUTE) {
        first->stop();
        // Stopping the first channel makes room, leaving 0.25 + 1.0 = 1.25 heard.
        EXPECT_NEAR(Rms(test.Mix(4800), 0), 1.25 * sine, 0.01) << "the muted start is heard once room is made";
    }
}

// All starts are in phase, so levels add.
INSTANTIATE_TEST_SUITE_P(Behaviours, FmodSoundGroupLimit,
                         ::testing::Values(cLimitCase{FMOD_SOUNDGROUP_BEHAVIOR_FAIL, FMOD_ERR_MAXAUDIBLE, 2, 0.75},
                                           cLimitCase{FMOD_SOUNDGROUP_BEHAVIOR_MUTE, FMOD_OK, 3, 0.75},
                                           cLimitCase{FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST, FMOD_OK, 2, 1.25}));

TEST(FmodEffects, ReverbsAreKeptAsStateUntilReleased)
{
    cTestSystem test;
    FMOD::Reverb* reverb = nullptr;
    ASSERT_EQ(test.system->createReverb(&reverb), FMOD_OK);
    FMOD_REVERB_PROPERTIES properties{};
    properties.Environment = 8;
    properties.DecayTime = 2.91f;
    reverb->setProperties(&properties);
    const FMOD_VECTOR at{1, 2, 3};
    reverb->set3DAttributes(&at, 5.0f, 20.0f);
    reverb->setActive(false);
    fmod_host::cReverbState state;
    ASSERT_TRUE(fmod_host::GetReverbState(reverb, state));
    EXPECT_EQ(state.properties.Environment, 8);
    EXPECT_FLOAT_EQ(state.properties.DecayTime, 2.91f);
    EXPECT_FALSE(state.active);
    EXPECT_FLOAT_EQ(state.position.z, 3.0f);
    EXPECT_FLOAT_EQ(state.maxDistance, 20.0f);
    // The reverb counts as live until release, and release drops the count to 0.
    EXPECT_EQ(fmod_host::LiveReverbs(test.system), 1);
    reverb->release();
    EXPECT_EQ(fmod_host::LiveReverbs(test.system), 0);
}

}  // namespace
