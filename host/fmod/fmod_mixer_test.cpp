/*
 * Tests for the mixer and the call journal, run through the public API with cTestSystem. Generated
 * WAV sounds are played, a fixed number of frames is mixed, and RMS levels or zero crossings are
 * compared with gains worked out by hand. Further cases cover voice ending and loop counts,
 * stealing by priority, input levels, user streams fed by a read callback, clock-driven update
 * writing a WAV file, and forcing the nth result of a call.
 */
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_files.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using fmod_test::cTestSystem;
using fmod_test::MakeWav;
using fmod_test::Rms;
using fmod_test::Sine;

using fmod_test::kRate;

// EXPECT rather than ASSERT so the helper can return a value; after a failure the test goes on
// with a possibly null channel.
FMOD::Channel* Play(cTestSystem& test, FMOD::Sound* sound, bool paused = false)
{
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(test.system->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel), FMOD_OK);
    return channel;
}

TEST(FmodMixer, ASineIsHeardAtItsRmsTimesTheVolume)
{
    cTestSystem test;
    FMOD::Sound* sound = test.Load(MakeWav(Sine(1000, kRate, kRate), 1, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    ASSERT_NE(sound, nullptr);
    FMOD::Channel* channel = Play(test, sound);
    channel->setVolume(0.8f);
    const auto mix = test.Mix(4800);
    // The expected value assumes a sine of peak 0.5, whose RMS is 0.5/sqrt(2); at volume 0.8 that
    // is about 0.283.
    const double expected = 0.5 / std::sqrt(2.0) * 0.8;
    EXPECT_NEAR(Rms(mix, 0), expected, expected * 0.01);
    EXPECT_NEAR(Rms(mix, 1), expected, expected * 0.01);
}

TEST(FmodMixer, DoubleFrequencyDoublesTheZeroCrossings)
{
    cTestSystem test;
    FMOD::Sound* sound = test.Load(MakeWav(Sine(500, 22050, 22050), 1, 22050), FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = Play(test, sound);
    const int32_t normal = fmod_test::ZeroCrossings(test.Mix(9600), 0);
    // Doubling the sound's rate doubles the step, so the same 9600 frames contain twice the
    // cycles.
    channel->setFrequency(44100.0f);
    const int32_t doubled = fmod_test::ZeroCrossings(test.Mix(9600), 0);
    EXPECT_NEAR(normal, 200, 2);
    EXPECT_NEAR(doubled, 2 * normal, 2);
}

TEST(FmodMixer, PausedAndMutedAreSilentAndOnlyPauseHoldsThePosition)
{
    cTestSystem test;
    FMOD::Sound* sound = test.Load(MakeWav(Sine(1000, kRate, kRate), 1, kRate));
    FMOD::Channel* channel = Play(test, sound);
    FMOD::ChannelGroup* group = nullptr;
    test.system->createChannelGroup("sfx", &group);
    channel->setChannelGroup(group);

    channel->setPaused(true);
    EXPECT_EQ(Rms(test.Mix(480), 0), 0.0);
    uint32_t position = 0;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    // A paused voice is skipped before mixing, so its position stays 0.
    EXPECT_EQ(position, 0u);
    channel->setPaused(false);

    group->setMute(true);
    EXPECT_EQ(Rms(test.Mix(480), 0), 0.0);
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    // A muted group yields zero gain but the voice still mixes, so it advances by the 480 frames.
    EXPECT_EQ(position, 480u);
    group->setMute(false);

    group->setPaused(true);
    EXPECT_EQ(Rms(test.Mix(480), 0), 0.0);
    group->setPaused(false);
    FMOD::ChannelGroup* master = nullptr;
    test.system->getMasterChannelGroup(&master);
    master->setVolume(0.5f);
    // Master volume 0.5 halves the RMS.
    EXPECT_NEAR(Rms(test.Mix(4800), 0), 0.5 / std::sqrt(2.0) * 0.5, 0.005);
}

TEST(FmodMixer, LinearRollOffGivesFullHalfAndNoGain)
{
    cTestSystem test;
    FMOD::Sound* sound = test.Load(MakeWav(Sine(1000, kRate, kRate), 1, kRate),
                                   FMOD_3D | FMOD_3D_LINEARROLLOFF | FMOD_LOOP_NORMAL);
    const FMOD_VECTOR forward{0, 0, 1};
    const FMOD_VECTOR up{0, 1, 0};
    const FMOD_VECTOR origin{0, 0, 0};
    test.system->set3DListenerAttributes(0, &origin, nullptr, &forward, &up);
    const double full = 0.5 / std::sqrt(2.0);
    const struct {
        float distance;
        double gain;
    } cases[] = {{5.0f, 1.0}, {55.0f, 0.5}, {100.0f, 0.0}, {150.0f, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        FMOD::Channel* channel = Play(test, sound);
        channel->set3DMinMaxDistance(10.0f, 100.0f);
        const FMOD_VECTOR ahead{0, 0, c.distance};
        channel->set3DAttributes(&ahead, nullptr);
        const auto mix = test.Mix(4800);
        EXPECT_NEAR(Rms(mix, 0), full * c.gain, full * 0.01);
        EXPECT_NEAR(Rms(mix, 1), full * c.gain, full * 0.01);
        // Each case stops its channel so the voices don't add up.
        channel->stop();
    }

    FMOD::Channel* right = Play(test, sound);
    right->set3DMinMaxDistance(10.0f, 100.0f);
    // Up +y and forward +z make +x the right side. At 5, inside the minimum distance, the gain is
    // full and pan is +1, so the left side is silent.
    const FMOD_VECTOR toTheRight{5, 0, 0};
    right->set3DAttributes(&toTheRight, nullptr);
    const auto mix = test.Mix(4800);
    EXPECT_NEAR(Rms(mix, 0), 0.0, 0.001);
    EXPECT_NEAR(Rms(mix, 1), full, full * 0.01);
}

TEST(FmodMixer, AnEndedChannelAnswersInvalidHandleAndLoopsCount)
{
    cTestSystem test;
    FMOD::Sound* once = test.Load(MakeWav(Sine(1000, kRate, 480), 1, kRate));
    FMOD::Channel* channel = Play(test, once);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    // The test expects 481 mixed frames to run past the 480-frame one-shot.
    test.Mix(481);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);

    FMOD::Sound* looped = test.Load(MakeWav(Sine(1000, kRate, 480), 1, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    looped->setLoopCount(2);
    // Loop points are inclusive, so 480 is past the last frame, 479.
    EXPECT_EQ(looped->setLoopPoints(0, FMOD_TIMEUNIT_PCM, 480, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(looped->setLoopPoints(0, FMOD_TIMEUNIT_PCM, 479, FMOD_TIMEUNIT_PCM), FMOD_OK);
    channel = Play(test, looped);
    // Loop count 2 plays the 480 frames three times, 1440 in total: after 1439 the channel is
    // still playing, and 2 more end it.
    test.Mix(1439);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    test.Mix(2);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST(FmodMixer, AStartStealsTheHighestPriorityNumber)
{
    cTestSystem test(2);
    FMOD::Sound* sound = test.Load(MakeWav(Sine(1000, kRate, kRate), 1, kRate));
    FMOD::Channel* important = Play(test, sound);
    important->setPriority(10);
    FMOD::Channel* minor = Play(test, sound);
    minor->setPriority(200);
    FMOD::Channel* third = Play(test, sound);
    bool playing = false;
    // Of the two playing voices, the one with the higher priority number, 200, is stolen for the
    // third start.
    EXPECT_EQ(minor->isPlaying(&playing), FMOD_ERR_CHANNEL_STOLEN);
    EXPECT_EQ(important->isPlaying(&playing), FMOD_OK);
    EXPECT_EQ(third->isPlaying(&playing), FMOD_OK);
    EXPECT_EQ(fmod_host::ActiveVoices(test.system), 2);
}

TEST(FmodMixer, InputLevelsAndStereoSides)
{
    cTestSystem test;
    std::vector<float> frames;
    for (float value : Sine(1000, kRate, kRate)) {
        frames.push_back(value);
        frames.push_back(value * 0.5f);
    }
    FMOD::Sound* sound = test.Load(MakeWav(frames, 2, kRate), FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = Play(test, sound);
    // The right input holds half the left. Level 0.5 on the left input gives each side a peak of
    // 0.25, because each stereo input feeds only its own side.
    float levels[6] = {0.5f, 1.0f, 1, 1, 1, 1};
    channel->setInputChannelMix(levels, 6);
    const auto mix = test.Mix(4800);
    EXPECT_NEAR(Rms(mix, 0), 0.25 / std::sqrt(2.0), 0.003);
    EXPECT_NEAR(Rms(mix, 1), 0.25 / std::sqrt(2.0), 0.003);
}

// 8192 decodes to 8192 / 32768 = 0.25.
int16_t g_streamValue = 8192;
int32_t g_streamReads = 0;

FMOD_RESULT ReadStream(FMOD::Sound*, void* data, uint32_t bytes)
{
    ++g_streamReads;
    auto* out = static_cast<int16_t*>(data);
    for (uint32_t i = 0; i < bytes / 2; ++i)
        out[i] = g_streamValue;
    return FMOD_OK;
}

TEST(FmodMixer, UserStreamsReadThroughTheirCallbackInsideTheMix)
{
    cTestSystem test;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
    info.numchannels = 2;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    // 1024 frames of 2 channels at 2 bytes each make 4096 bytes per read; the length covers five
    // such buffers.
    info.decodebuffersize = 1024;
    info.length = 1024 * 2 * 2 * 5;
    info.pcmreadcallback = ReadStream;
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(test.system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL | FMOD_2D,
                                       &info, &stream),
              FMOD_OK);
    g_streamReads = 0;
    Play(test, stream);
    const auto mix = test.Mix(4800);
    EXPECT_GE(g_streamReads, 4);
    // Frame 4000 lies in the middle of the mix, where every sample decodes to 0.25 at unit gain.
    EXPECT_NEAR(mix[2 * 4000], 0.25f, 0.0001f);
}

TEST(FmodMixer, UpdateMixesTheClockTimeIntoTheWavOutput)
{
    const std::string path = ::testing::TempDir() + "fmod_mixer_test.wav";
    // The variable is set only around construction, and the file is still expected afterwards, so
    // the WAV path is taken when the system is made.
    setenv("ZARNITH_HOST_FMOD_WAV", path.c_str(), 1);
    {
        cTestSystem test;
        unsetenv("ZARNITH_HOST_FMOD_WAV");
        FMOD::Sound* sound = test.Load(MakeWav(Sine(1000, kRate, kRate), 1, kRate));
        FMOD::Channel* channel = Play(test, sound);
        // update mixes the clock time elapsed since the last mix. After 1250 ms in total, the
        // one-second sound has ended.
        fmod_test::g_testClock += 250;
        test.system->update();
        uint32_t position = 0;
        channel->getPosition(&position, FMOD_TIMEUNIT_MS);
        EXPECT_EQ(position, 250u);
        fmod_test::g_testClock += 1000;
        test.system->update();
        bool playing = false;
        EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    // A 44-byte header plus 1250 ms at 48 frames per millisecond and 4 bytes per frame.
    EXPECT_EQ(std::ftell(file), 44 + 1250 * 48 * 4);
    uint8_t header[44] = {};
    std::fseek(file, 0, SEEK_SET);
    ASSERT_EQ(std::fread(header, 1, 44, file), 44u);
    std::fclose(file);
    // Header bytes 40 to 43 hold the data size, little-endian.
    EXPECT_EQ(header[40] | header[41] << 8 | header[42] << 16 | header[43] << 24, 1250 * 48 * 4);
    std::remove(path.c_str());
}

TEST(FmodJournal, RecordsCallsAndForcesTheNthCall)
{
    cTestSystem test;
    fmod_host::SetJournalEnabled(true);
    // Only the second setOutput call is forced; the entry is then spent, so the third call
    // succeeds.
    fmod_host::ForceResult("System::setOutput", 2, FMOD_ERR_BADCOMMAND);
    FMOD::System* fresh = nullptr;
    FMOD_System_Create(&fresh);
    EXPECT_EQ(fresh->setOutput(FMOD_OUTPUTTYPE_DSOUND), FMOD_OK);
    EXPECT_EQ(fresh->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_ERR_BADCOMMAND);
    EXPECT_EQ(fresh->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    fresh->setPluginPath("./PlugIns/");
    fresh->release();
    const std::vector<std::string> expected = {
        "FMOD_System_Create(ptr)",  "System::setOutput(6)",  "System::setOutput(2)",
        "System::setOutput(2)",     "System::setPluginPath(\"./PlugIns/\")", "System::release(ptr)"};
    EXPECT_EQ(fmod_host::Journal(), expected);
}

}  // namespace
