/*
 * Exercises cSoundSystem_FMOD through the cSoundTest fixture, with fmod_host keeping a journal of
 * library calls as strings so a test can check which calls happened and in what order. The first
 * test shows that every server operation gives an empty or failing answer and changes no state
 * until Init succeeds, so most other tests call the fixture's Start first. The rest cover weighted
 * item choice under a seeded random source, init sequences driven by environment variables and
 * forced results, master volume scaling, the compressor, listener placement by a scheduled task,
 * choice lists and the global mute hook.
 */
#include "engine/sound/sound_test_fixture.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/property.h"
#include "engine/sound/sound_enumerations.h"

#include <cstdlib>
#include <tuple>

// Registration runs at static initialisation, before the fixture's SetUpTestSuite finalises the
// class hierarchy.
BRISOLT_REGISTER_CLASS(cTestSoundResource);

namespace {

using SoundServer = cSoundTest;

// Init is never called here, so each call below sees a server without a library system.
TEST_F(SoundServer, EveryOperationIsANoOpWhileNotStarted)
{
    cSoundSystemSound_FMOD loose;
    cTestSoundResource resource;
    cSampleDefinition definition;
    const std::vector<uint8_t> wav = SineWav(480);
    cSampleLoadRequest load;
    load.Data = wav.data();
    load.Size = static_cast<uint32_t>(wav.size());
    load.SampleDefinition = &definition;
    cSoundRequest request;
    request.Name = "anything.wav";
    cPlayRequest play;
    play.Sound = &loose;
    cUserStreamRequest stream;
    stream.Channels = 2;
    stream.Frequency = 48000;
    stream.DecodeBufferSamples = 1024;

    EXPECT_EQ(sound.LoadSample(load), nullptr);
    EXPECT_EQ(sound.FindSound(request), nullptr);
    EXPECT_EQ(sound.CreateSoundFromResource(&resource), nullptr);
    EXPECT_EQ(sound.FindSoundBase({cString("anything.wav"), false}), nullptr);
    EXPECT_FALSE(sound.PlaySound(play));
    EXPECT_FALSE(sound.IsSoundPlaying(&loose));
    EXPECT_EQ(sound.CreateUserStream(stream), nullptr);
    // Channel count answers -1 and memory 0 without a system; the setters leave Frequency at -1,
    // MasterVolume at 1 and Muted false.
    EXPECT_EQ(sound.GetChannelsPlaying(), -1);
    EXPECT_EQ(sound.GetMemoryUsed(), 0);
    sound.SetSoundFrequency(&loose, 22050.0f);
    EXPECT_EQ(loose.Frequency, -1.0f);
    sound.SetMasterVolume(0.5f);
    EXPECT_EQ(sound.MasterVolume, 1.0f);
    sound.SetMuted(true);
    EXPECT_FALSE(sound.Muted);
    // This is the server's own Start, not the fixture's; it also fails before Init.
    EXPECT_FALSE(sound.Start());
    // Both extensions come back without a system: ".fsb" for banks and "_pc.mp3" for sample index
    // 1.
    cString extension;
    sound.GetBankFileExtension(extension);
    EXPECT_TRUE(extension.EqualsCStr(".fsb"));
    EXPECT_TRUE(sound.SampleExtension(1).EqualsCStr("_pc.mp3"));
}

TEST_F(SoundServer, ChoosesItemsBySeededWeight)
{
    Start();
    auto* group = AddChannelGroup("sfx");
    cTestSoundResource* resource = AddResource(SineWav(480), AddDefinition(group));
    cSoundSystemSound_FMOD* sound1 = SoundOf(resource);
    ASSERT_NE(sound1, nullptr);
    // A sound with a single item yields index 0 even when that item's weight is 0.
    sound1->SoundSystemSampleItems[0]->Weight = 0.0f;
    EXPECT_EQ(sound.ChooseItem(*sound1), 0) << "one item whatever its weight";

    cSoundRequest request;
    // Two zero-weight items on a base, both pointing at the loaded resource; FindSound with this
    // Base yields a sound holding both of them.
    cSoundSystemSoundBase_FMOD base;
    for (float weight : {0.0f, 0.0f}) {
        auto* item = new cSoundSystemSoundSampleItem;
        item->SetResource(resource);
        item->Weight = weight;
        base.SoundSystemSampleItems.PushBack(item);
    }
    request.Base = &base;
    auto* zeros = static_cast<cSoundSystemSound_FMOD*>(sound.FindSound(request));
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(zeros->SoundSystemSampleItems.Count(), 2);
    EXPECT_EQ(sound.ChooseItem(*zeros), 0) << "all weights 0 choose the first";

    // Weights 1 and 3 under Probability 4 should send about three quarters of the draws to index
    // 1: 3000 of 4000. The standard deviation is sqrt(4000 × 0.75 × 0.25) ≈ 27, so 120 allows
    // roughly four of them. Seeding makes the run repeatable.
    zeros->SoundSystemSampleItems[0]->Weight = 1.0f;
    zeros->SoundSystemSampleItems[1]->Weight = 3.0f;
    zeros->Probability = 4.0f;
    sound.GetRandom()->Seed(1234);
    int32_t second = 0;
    for (int32_t i = 0; i < 4000; ++i)
        second += sound.ChooseItem(*zeros) == 1 ? 1 : 0;
    EXPECT_NEAR(second, 3000, 120);

    zeros->Probability = 1000.0f;    // more than the weights add up to: the draw runs past the tail
    // If draws spread evenly up to 1000, only about 4 in 1000 land on an item and the rest give
    // -1, so more than 95 of 100 misses are expected.
    int32_t none = 0;
    for (int32_t i = 0; i < 100; ++i)
        none += sound.ChooseItem(*zeros) == -1 ? 1 : 0;
    EXPECT_GT(none, 95);
    // This sound came from FindSound rather than SoundOf, so the fixture does not own it and it is
    // destroyed here.
    zeros->Destroy();
}

// One init scenario: the driver environment values, an optional library method whose result is
// forced, the version the host reports, whether the server should end up started, and the journal
// entries expected.
struct cInitCase {
    const char* name;
    const char* drivers;
    const char* driverName;
    const char* forcedMethod;
    FMOD_RESULT forcedResult;
    uint32_t version;
    bool started;
    std::vector<std::string> expected;    // in this order among the calls of those names
};

TEST_F(SoundServer, InitSequencesFollowTheDriverAndTheAnswers)
{
    const cInitCase cases[] = {
        {"SigmaTel: float format first, 16-bit last", "1", "SigmaTel Audio", nullptr, FMOD_OK, fmod_host::kDefaultVersion,
         true,
         {"System::setOutput(6)", "System::setSpeakerMode(2)", "System::setSoftwareFormat(48000, 5, 0, 0, 1)",
          "System::setSoftwareFormat(48000, 2, 0, 6, 1)", "System::init(92, 136, null)"}},
        {"no driver: no sound output, still started", "0", nullptr, nullptr, FMOD_OK, fmod_host::kDefaultVersion, true,
         {"System::setOutput(2)", "System::setSoftwareFormat(48000, 2, 0, 6, 1)", "System::init(92, 136, null)"}},
        {"DirectSound refused: the previous output back", "1", nullptr, "System::setOutput", FMOD_ERR_BADCOMMAND,
         fmod_host::kDefaultVersion, true,
         {"System::getOutput(ptr)", "System::setOutput(6)", "System::setOutput(0)", "System::init(92, 136, null)"}},
        {"no output buffer: again in stereo", "1", nullptr, "System::init", FMOD_ERR_OUTPUT_CREATEBUFFER,
         fmod_host::kDefaultVersion, true,
         {"System::setSpeakerMode(2)", "System::init(92, 136, null)", "System::setSpeakerMode(2)",
          "System::init(92, 136, null)", "System::set3DSettings(1, 1, 1)"}},
        {"another init failure: no sound", "1", nullptr, "System::init", FMOD_ERR_BADCOMMAND, fmod_host::kDefaultVersion,
         false, {"System::init(92, 136, null)"}},
        {"version 4.34.02 refused", "1", nullptr, nullptr, FMOD_OK, 0x43402, false,
         {"System::getVersion(ptr)", "System::release(ptr)"}},
    };
    for (const cInitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The variables are set before Init reads them and cleared right after. Because the clear
        // runs on every pass, a case with a null driverName sees no name left over from an earlier
        // case.
        setenv("ZARNITH_HOST_FMOD_DRIVERS", c.drivers, 1);
        if (c.driverName != nullptr)
            setenv("ZARNITH_HOST_FMOD_DRIVER_NAME", c.driverName, 1);
        cSoundSystem_FMOD server;
        // Each case starts from a fresh host, so the journal and any forced result belong to that
        // case alone.
        fmod_host::ResetHost();
        fmod_host::SetClock(&fmod_test::TestClock);
        fmod_host::SetVersion(c.version);
        fmod_host::SetJournalEnabled(true);
        if (c.forcedMethod != nullptr)
            fmod_host::ForceResult(c.forcedMethod, 1, c.forcedResult);
        server.Init();
        unsetenv("ZARNITH_HOST_FMOD_DRIVERS");
        unsetenv("ZARNITH_HOST_FMOD_DRIVER_NAME");
        EXPECT_EQ(server.IsStarted(), c.started);
        std::vector<std::string> seen;
        // Keeps only the journal entries equal to some expected string, in journal order. The
        // comparison therefore checks order and repeats among those names and ignores every other
        // call; for example, the stereo retry case needs init to appear exactly twice.
        for (const std::string& entry : fmod_host::Journal()) {
            for (const std::string& wanted : c.expected) {
                if (entry == wanted) {
                    seen.push_back(entry);
                    break;
                }
            }
        }
        EXPECT_EQ(seen, c.expected);
        // In the refused-version case the system is released, so the server keeps no system
        // pointer.
        if (c.version <= 0x43402) {
            EXPECT_EQ(server.GetSystem(), nullptr);
        }
        server.Shutdown();
    }
}

// Before Start the volume call is ignored and MasterVolume stays 1. After Start, 0.5 ×
// DefaultMasterVolume 0.8 = 0.4, in the field and on the master channel group alike.
TEST_F(SoundServer, MasterControlsNeedTheSystemAndScaleByTheDefault)
{
    sound.DefaultMasterVolume = 0.8f;
    sound.SetMasterVolume(0.5f);
    EXPECT_EQ(sound.MasterVolume, 1.0f);
    Start();
    sound.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(sound.MasterVolume, 0.4f);
    FMOD::ChannelGroup* master = nullptr;
    sound.GetSystem()->getMasterChannelGroup(&master);
    fmod_host::cGroupState state;
    fmod_host::GetGroupState(master, state);
    EXPECT_FLOAT_EQ(state.volume, 0.4f);
    // Mute and pause both land on the master channel group, and IsMasterPaused reads the pause
    // back.
    sound.SetMuted(true);
    sound.SetMasterPaused(true);
    fmod_host::GetGroupState(master, state);
    EXPECT_TRUE(state.mute);
    EXPECT_TRUE(state.paused);
    EXPECT_TRUE(sound.IsMasterPaused());
}

TEST_F(SoundServer, CompressorSettingsReachTheUnitMadeAtStart)
{
    // The flag is set before Start because the compressor unit is created during init.
    sound.UseMasterChannelCompressor = true;
    Start();
    ASSERT_NE(sound.GetCompressor(), nullptr);
    const cProperty* attack = sound.GetClass()->Properties().FindProperty("MasterChannelCompressorAttack");
    ASSERT_NE(attack, nullptr);
    // Setting the property through reflection with the text "120" updates the live unit. The test
    // expects parameter 1 to become 120, parameter 2 to keep 50, and the unit to stay unbypassed.
    attack->FromString(&sound, 0, cStringW(u"120"));
    fmod_host::cDspState state;
    fmod_host::GetDspState(sound.GetCompressor(), state);
    EXPECT_EQ(state.type, FMOD_DSP_TYPE_COMPRESSOR);
    EXPECT_FLOAT_EQ(state.parameters[1], 120.0f);
    EXPECT_FLOAT_EQ(state.parameters[2], 50.0f);
    EXPECT_FALSE(state.bypass);
}

// A listener source whose count the test can change mid-run. Listener i gets the identity matrix
// with m[0][3] = 10 × i, which is position x (see the next test), so listener 1 sits at x = 10.
class cTwoListeners : public cSoundSystemListener {
public:
    int32_t GetListenerCount() override { return count; }
    bool GetListener(int32_t index, mat4x3& transform, float3& velocity) override
    {
        transform = kMat4x3Identity;
        transform.m[0][3] = 10.0f * static_cast<float>(index);
        velocity = {0, 0, 0};
        return true;
    }
    int32_t count = 1;
};

// A hand-driven scheduler clock; each tick below advances it by 17.
uint64_t g_schedulerClock = 0;
uint64_t SchedulerClock()
{
    return g_schedulerClock;
}

TEST_F(SoundServer, TheTaskPlacesListenersAndTicksWhileTheGameIsPaused)
{
    cScheduler scheduler;
    scheduler.SetClockSource(&SchedulerClock);
    scheduler.Init();
    auto* listener = new cTwoListeners;
    listener->MarkMemberOwned();
    // The fixture server's own listener is destroyed and replaced before Start, so the started
    // server reads this one.
    sound.Listener->Destroy();
    sound.Listener = listener;
    Start();
    fmod_host::SetJournalEnabled(true);
    // The sound task is expected to keep ticking even though a scheduler group is paused here.
    scheduler.PauseGroup(2, 1);
    // count goes from 1 to 2 at tick 2. The expected journal holds a single set3DNumListeners
    // call, with 2, so the server reports the count only after it changes to 2.
    for (int32_t tick = 0; tick < 4; ++tick) {
        if (tick == 2)
            listener->count = 2;
        g_schedulerClock += 17;
        scheduler.Update();
    }
    EXPECT_EQ(Calls("System::set3DNumListeners"), std::vector<std::string>{"System::set3DNumListeners(2)"});
    EXPECT_GE(Calls("System::update").size(), 2u);
    fmod_host::cSystemState state;
    fmod_host::GetSystemState(sound.GetSystem(), state);
    EXPECT_EQ(state.listenerCount, 2);
    EXPECT_FLOAT_EQ(state.listeners[1].position.x, 10.0f);
    // The check is that listener 0 is placed exactly one more time than listener 1 over the run.
    EXPECT_EQ(Calls("System::set3DListenerAttributes(1").size() + 1, Calls("System::set3DListenerAttributes(0").size());
    // After Shutdown, another tick must journal nothing, which shows the server's task was
    // removed.
    sound.Shutdown();
    fmod_host::ClearJournal();
    g_schedulerClock += 17;
    scheduler.Update();
    EXPECT_TRUE(fmod_host::Journal().empty()) << "the task is gone with Stop";
}

// A listener's matrix reaches the stand-in by columns: position from column 3, forward from
// column 2, up from column 1.
TEST_F(SoundServer, TheListenerTakesPositionForwardAndUpFromTheMatrixColumns)
{
    // Writing m[row][column] from columns[column][row] makes each inner triple one matrix column.
    // With the triples all distinct, a transposed or shifted read would show up in the expected
    // values.
    Start();
    mat4x3 transform = kMat4x3Identity;
    const float columns[4][3] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {4, 5, 6}};
    for (int32_t column = 0; column < 4; ++column)
        for (int32_t row = 0; row < 3; ++row)
            transform.m[row][column] = columns[column][row];
    sound.SetListenerAttributes(transform, float3{0, 0, 0});
    fmod_host::cSystemState state;
    fmod_host::GetSystemState(sound.GetSystem(), state);
    const fmod_host::cListenerState& listener = state.listeners[0];
    EXPECT_EQ(std::tie(listener.position.x, listener.position.y, listener.position.z), std::make_tuple(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(std::tie(listener.forward.x, listener.forward.y, listener.forward.z), std::make_tuple(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(std::tie(listener.up.x, listener.up.y, listener.up.z), std::make_tuple(1.0f, 0.0f, 0.0f));
}

// No Start is needed: the lists are built from the server's collections. Entry 0 is a null
// placeholder, and the groups follow in ChannelGroups order, so entry 2 is ChannelGroups[1],
// "sfx".
TEST_F(SoundServer, ChoiceListsNameTheCollectionsElements)
{
    AddChannelGroup("music");
    AddChannelGroup("sfx");
    ecSoundSystemChannelGroup groups;
    groups.Fill(nullptr);
    ASSERT_EQ(groups.Objects().Count(), 3);
    EXPECT_EQ(groups.Objects()[0].Get(), nullptr);
    EXPECT_EQ(groups.Objects()[2].Get(), sound.ChannelGroups[1]);
    EXPECT_EQ(groups.Texts()[0], cStringW(u"CHANNELGROUP NOT SELECTED"));
    EXPECT_EQ(groups.Texts()[1], cStringW(u"music"));
    ecSampleVariationDefinition variations;
    variations.Fill(nullptr);
    // No variation definitions were added, so only the placeholder text is present.
    ASSERT_EQ(variations.Texts().Count(), 1);
    EXPECT_EQ(variations.Texts()[0], cStringW(u"SAMPLE VARIATION DEFINITION NOT SELECTED"));
}

TEST_F(SoundServer, TheSettingsMuteAppliesThroughTheServer)
{
    Start();
    // The global hook must be set by the time the server has started; calling it with
    // g_soundSystem mutes this server.
    ASSERT_NE(g_soundSystemSetMuted, nullptr);
    g_soundSystemSetMuted(g_soundSystem, true);
    EXPECT_TRUE(sound.Muted);
}

}  // namespace
