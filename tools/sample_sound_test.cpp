// The sample sound data built by the project's tools from data/: the stub content's sound server
// with its channel groups, sound groups and sample definitions, the sounds that make_sounds
// synthesises, and the package "sound" over them. One sound of each kind plays after the other
// with the stand-in's mix going to a WAV file (ZARNITH_HOST_FMOD_WAV), and the file holds each at
// the level that its sound file, its definition and its groups give.

#include "engine/core/io/file.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/play_list_slot.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_system_fmod.h"
#include "engine/sound/voice_over_actor_resource.h"
#include "engine/world/game/game_test_support.h"
#include "game/app/pr_game.h"
#include "game/app/ui_sounds.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_system.h"
#include "host/win32/stepped_clock.h"
#include "tests/support/built_once.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int RunSoundTool(const char* tool, const std::string& source, const char* output)
{
    return std::system((std::string(tool) + " '" + BRISOLT_DATA_DIR + "/" + source + "' '" + output + "'").c_str());
}

// Puts what the tool builds from the source under data/ at the output, built once per program;
// the tool's exit status.
int PlaceBuiltOnce(const char* tool, const std::string& source, const char* output)
{
    return cBuiltOnce::Get().Place(tool, std::string(BRISOLT_DATA_DIR) + "/" + source, output);
}

constexpr const char* kMixFile = "mix.wav";
constexpr uint32_t kMixRate = 48000;
constexpr std::size_t kWavHeaderBytes = 44;

// The peak of the stereo 16-bit frames [first, first + count) of the mix file, 0 to 1.
float PeakOfMixFile(const std::vector<uint8_t>& wav, uint32_t first, uint32_t count)
{
    int32_t peak = 0;
    for (std::size_t at = kWavHeaderBytes + std::size_t(first) * 4;
         at + 1 < wav.size() && at < kWavHeaderBytes + std::size_t(first + count) * 4; at += 2) {
        const auto value = static_cast<int16_t>(wav[at] | wav[at + 1] << 8);
        peak = std::max(peak, std::abs(int32_t(value)));
    }
    return float(peak) / 32767.0f;
}

// The amplitude of the tone of `hertz` in the left channel of the frames [first, first + count)
// of the mix file (a Goertzel filter), in the file's 16-bit units.
double ToneOfMixFile(const std::vector<uint8_t>& wav, uint32_t first, uint32_t count, double hertz)
{
    const double k = 2.0 * std::cos(2.0 * M_PI * hertz / kMixRate);
    double s1 = 0.0;
    double s2 = 0.0;
    uint32_t n = 0;
    for (std::size_t at = kWavHeaderBytes + std::size_t(first) * 4;
         at + 1 < wav.size() && n < count; at += 4, ++n) {
        const double s0 = static_cast<int16_t>(wav[at] | wav[at + 1] << 8) + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return n == 0 ? 0.0 : 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n;
}

// The host's stepped clock while it lives: the server's fades then follow the passes the test
// ends, not the time the machine takes.
struct SteppedClock {
    SteppedClock() { win32_host::SetSteppedClock(true); }
    ~SteppedClock() { win32_host::SetSteppedClock(false); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
};

class SampleSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        ASSERT_EQ(PlaceBuiltOnce(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
        ASSERT_EQ(PlaceBuiltOnce(BRISOLT_MAKE_SOUNDS, "sound/sounds.txt", "exports"), 0);
        // The package takes in the sounds just put in exports/, so each test builds it there.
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
        setenv("ZARNITH_HOST_FMOD_WAV", kMixFile, 1);
        sound->Init();
        unsetenv("ZARNITH_HOST_FMOD_WAV");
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

    // Plays the sound alone for `seconds` of the mix, then stops it; the frames it took.
    uint32_t PlayFor(cSoundSystemSound* played, float seconds, int32_t subSound = -1)
    {
        cPlayRequest request;
        request.Sound = played;
        request.SubSound = subSound;
        if (!sound->PlaySound(request))
            return 0;
        const auto frames = uint32_t(seconds * float(kMixRate));
        std::vector<float> mix(std::size_t(frames) * 2);
        fmod_host::Mix(sound->GetSystem(), frames, mix.data());
        sound->StopSoundNow(played);
        return frames;
    }

    // `seconds` of the game in steps of 50 ms (the clock must be stepped): the clock, the
    // server's tick with its fades, the music manager, the mix; the frames mixed.
    uint32_t RunMusic(cMusicManager& music, float seconds)
    {
        constexpr uint32_t kStepFrames = kMixRate / 20;
        const auto steps = uint32_t(std::lround(seconds * 20.0f));
        std::vector<float> mix(std::size_t(kStepFrames) * 2);
        for (uint32_t i = 0; i < steps; ++i) {
            for (int32_t pass = 0; pass < 3; ++pass)
                win32_host::EndPumpPass();   // 50 ms of the stepped clock that the server reads
            sound->Tick();
            music.Update(0.05f);
            fmod_host::Mix(sound->GetSystem(), kStepFrames, mix.data());
        }
        return steps * kStepFrames;
    }

    // The package "sound" as the PC in English loads it.
    static bool LoadSoundPackage()
    {
        cResourceManager* resources = cResourceManager::Instance();
        g_runningLocale = {1, 1};   // as the localization server sets it
        const bool loaded = resources != nullptr && resources->LoadPackage(cString("sound"), 0);
        g_runningLocale = {};
        return loaded;
    }

    cGameTestFolder folder;
    cInstanceContainer content;
    cSoundSystem_FMOD* sound = nullptr;
    std::vector<cObject*> m_made;      // destroyed before the servers
};

TEST_F(SampleSound, TheServerHasTheGroupsAndDefinitionsOfTheStub)
{
    cSoundSystemChannelGroup* cars = Group("sfxcars");
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->ParentChannelGroupName, cString("sfx"));
    for (const char* name : {"sfx", "music", "UI"})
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
    EXPECT_EQ(music->GetChannelGroup(), Group("music"));
}

TEST_F(SampleSound, OneSoundOfEachKindPlaysAtTheLevelOfItsData)
{
    ASSERT_TRUE(LoadSoundPackage());
    cResourceManager* resources = cResourceManager::Instance();

    // At most the file's peak (data/sound/sounds.txt) times the definition's volume, a mono
    // sound the same on both sides of the mix; a sum of tones peaks somewhat lower, and music
    // folds its six channels of 0.3 onto two.
    const struct {
        const char* name;
        int32_t subSound;
        float seconds;
        float least;
        float most;
    } cases[] = {
        {"sound/ui/beep", -1, 0.2f, 0.49f, 0.51f},
        {"sound/cars/engine_low", -1, 0.3f, 0.35f, 0.51f},
        {"sound/ambience/wind", -1, 0.3f, 0.2f, 0.25f},
        {"sound/sfx/impact.bankdesc", 2, 0.3f, 0.4f, 0.81f},
        {"sound/sfx/hit.grpdesc", -1, 0.1f, 0.45f, 0.61f},
        {"sound/music/race", -1, 0.5f, 0.5f, 0.91f},
    };
    std::vector<uint32_t> frames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSoundSystemSound* found = Find(c.name);
        ASSERT_NE(found, nullptr);
        frames.push_back(PlayFor(found, c.seconds, c.subSound));
        EXPECT_GT(frames.back(), 0u) << "started";
    }
    auto* actor = static_cast<cVoiceOverActorResource*>(resources->FindResource(cString("sound/vo/announcer.actordesc")));
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetSample(), nullptr) << "the English bank, streamed by name";
    cSoundSystemSound* line = sound->CreateSoundFromResource(actor);
    ASSERT_NE(line, nullptr);
    m_made.push_back(line);
    frames.push_back(PlayFor(line, 0.3f, 1));
    EXPECT_GT(frames.back(), 0u) << "the actor's line started";
    sound->Shutdown();

    std::ifstream file(kMixFile, std::ios::binary);
    const std::vector<uint8_t> wav(std::istreambuf_iterator<char>(file), {});
    uint32_t total = 0;
    for (uint32_t count : frames)
        total += count;
    ASSERT_GE(wav.size(), kWavHeaderBytes + std::size_t(total) * 4) << "the whole mix is in the file";
    uint32_t first = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const float peak = PeakOfMixFile(wav, first, frames[i]);
        EXPECT_GE(peak, cases[i].least);
        EXPECT_LE(peak, cases[i].most);
        first += frames[i];
    }
    const float linePeak = PeakOfMixFile(wav, first, frames.back());
    EXPECT_GE(linePeak, 0.4f) << "the actor's line";
    EXPECT_LE(linePeak, 0.51f) << "the actor's line";
}

TEST_F(SampleSound, TheGamesUISoundsPlayTheirSamplesFromThePackage)
{
    ASSERT_TRUE(LoadSoundPackage());
    cPRGame* game = cPRGame::Instance();
    ASSERT_NE(game, nullptr);
    cUISounds& sounds = game->UISounds();
    for (int32_t index : {cUISounds::kAccept, cUISounds::kDecline, cUISounds::kCursor, cUISounds::kBeep,
                          cUISounds::kBeepGo, cUISounds::kBack}) {
        SCOPED_TRACE(index);
        sounds.Play(index);
        ASSERT_TRUE(sounds.Sound(index).IsPlaying());
        sound->StopSoundNow(sounds.Sound(index).GetSound());
    }
    sounds.Play(cUISounds::kElimination);
    EXPECT_FALSE(sounds.Elimination.IsPlaying()) << "no sample named: silent";
}

// The game's music heard: a cross-fade from the frontend slot's loop (tones 196, 247, 294 Hz) to
// the race slot's (220, 277, 330 Hz) over the manager's FadeTime of 1 s; then the race loop's
// intensity keeps its first channel pair (0), the first four channels (1) or all six (2).
TEST_F(SampleSound, TheMusicCrossFadesBetweenTheTwoLoopsAndThinsByIntensity)
{
    ASSERT_TRUE(LoadSoundPackage());
    cPRGame* game = cPRGame::Instance();
    ASSERT_NE(game, nullptr);
    cMusicManager& music = game->MusicManager();
    music.Init();   // the playlists of the stub's music lists, as the game's initialisation makes them
    ASSERT_GE(music.PlayListCount(), 5);
    ASSERT_FLOAT_EQ(music.FadeTime, 1.0f);
    const SteppedClock stepped;
    sound->Tick();
    ASSERT_EQ(music.RequestPlaySlot(1, 0, 0, false), kMusicPlaying);
    const uint32_t before = RunMusic(music, 1.0f);
    ASSERT_EQ(music.RequestPlaySlot(1, 4, 0, true), kMusicCrossFading);
    const uint32_t fade = RunMusic(music, 1.0f);
    const uint32_t after = RunMusic(music, 0.5f);
    EXPECT_EQ(music.PlayState, kMusicPlaying);
    EXPECT_EQ(music.CurrentSlot(), 4);
    cGLSoundSingle& race = music.PlayList(4)->CurrentChannel();
    uint32_t intensityFrames[3] = {};
    for (int32_t intensity = 0; intensity < 3; ++intensity) {
        race.SetIntensity(intensity);
        intensityFrames[intensity] = RunMusic(music, 0.5f);
    }
    sound->Shutdown();

    std::ifstream file(kMixFile, std::ios::binary);
    const std::vector<uint8_t> wav(std::istreambuf_iterator<char>(file), {});
    const uint32_t quarter = fade / 4;
    auto menuTone = [&](uint32_t first, uint32_t count) { return ToneOfMixFile(wav, first, count, 196.0); };
    auto raceTone = [&](uint32_t first, uint32_t count) { return ToneOfMixFile(wav, first, count, 220.0); };
    const double menuAlone = menuTone(before / 2, before / 2);
    EXPECT_GT(menuAlone, 1000.0);
    EXPECT_LT(raceTone(before / 2, before / 2), menuAlone * 0.05);
    double menuLast = menuAlone;
    double raceLast = 0.0;
    for (uint32_t q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        const double menuNow = menuTone(before + q * quarter, quarter);
        const double raceNow = raceTone(before + q * quarter, quarter);
        EXPECT_LT(menuNow, menuLast) << "the frontend loop fades out";
        EXPECT_GT(raceNow, raceLast) << "the race loop fades in";
        menuLast = menuNow;
        raceLast = raceNow;
    }
    const double raceAlone = raceTone(before + fade, after);
    EXPECT_GT(raceAlone, 1000.0);
    EXPECT_LT(menuTone(before + fade, after), raceAlone * 0.05) << "the old loop stopped";

    uint32_t first = before + fade + after;
    const double raceTones[3] = {220.0, 277.0, 330.0};
    for (int32_t intensity = 0; intensity < 3; ++intensity) {
        SCOPED_TRACE(intensity);
        // The first frames still carry the previous intensity; read the second half.
        const uint32_t half = intensityFrames[intensity] / 2;
        double levels[3] = {};
        for (int32_t tone = 0; tone < 3; ++tone)
            levels[tone] = ToneOfMixFile(wav, first + half, half, raceTones[tone]);
        for (int32_t tone = 0; tone < 3; ++tone) {
            if (tone <= intensity)
                EXPECT_GT(levels[tone], 500.0) << raceTones[tone];
            else
                EXPECT_LT(levels[tone], levels[0] * 0.1) << raceTones[tone] << " against " << levels[0];
        }
        first += intensityFrames[intensity];
    }
}

}  // namespace

namespace {

// The game's own music cues on the sample lists: each time the menus' music gives way to the
// race's, the race cue draws a track of its slot, and every draw is the race loop (220 Hz), never
// the menus' (196 Hz).
TEST_F(SampleSound, EveryRaceCueDrawsTheRaceLoop)
{
    constexpr int32_t kFrontendCue = 0;
    constexpr int32_t kRaceCue = 4;
    constexpr int kRounds = 6;
    ASSERT_TRUE(LoadSoundPackage());
    cPRGame* game = cPRGame::Instance();
    ASSERT_NE(game, nullptr);
    cMusicManager& music = game->MusicManager();
    music.Init();
    const SteppedClock stepped;
    sound->Tick();
    uint32_t frames = 0;
    uint32_t raceStarts[kRounds] = {};
    uint32_t raceFrames[kRounds] = {};
    for (int round = 0; round < kRounds; ++round) {
        game->PlayMusicCue(kFrontendCue, false);
        frames += RunMusic(music, 1.5f);   // the menus' cue cross-fades too
        game->PlayMusicCue(kRaceCue, false);
        frames += RunMusic(music, 1.0f);   // the race cue cross-fades over 1 s
        raceStarts[round] = frames;
        raceFrames[round] = RunMusic(music, 0.5f);
        frames += raceFrames[round];
    }
    sound->Shutdown();

    std::ifstream file(kMixFile, std::ios::binary);
    const std::vector<uint8_t> wav(std::istreambuf_iterator<char>(file), {});
    for (int round = 0; round < kRounds; ++round) {
        const double race = ToneOfMixFile(wav, raceStarts[round], raceFrames[round], 220.0);
        EXPECT_GT(race, 1000.0) << "round " << round;
        EXPECT_LT(ToneOfMixFile(wav, raceStarts[round], raceFrames[round], 196.0), race * 0.05) << "round " << round;
    }
}

}  // namespace
