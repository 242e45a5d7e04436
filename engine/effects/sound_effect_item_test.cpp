// The sound item through a recording sound port: its template finds the description once, each
// running item makes and plays its own sound, counts its life in single-precision ticks, sends
// only its last move, pauses, fades out on Finish and cuts the sound when it goes.

#include "engine/effects/sound_effect_item.h"

#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_sound_port.h"
#include "engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The port's sound object, carrying the looped flag and length the port held when the object was
// made.
class cRecordedSound : public cObject {
    BRISOLT_CLASS(cRecordedSound, cObject);

public:
    bool looped = false;
    float length = 0.0f;
};

BRISOLT_REGISTER_CLASS(cRecordedSound);

namespace {

// One recorded Play call; an empty optional means the port was given null.
struct PlayCall {
    float3 position;
    std::optional<float> volume;
    std::optional<float2> distances;
};

// Finds a description for every name but "missing"; its sounds last `length` seconds.
class cRecordingSoundPort : public cEffectSoundPort {
public:
    // Registers itself as the port instance for the fixture's lifetime.
    cRecordingSoundPort() { Register(this); }
    ~cRecordingSoundPort() { Register(nullptr); }

    cObject* FindSoundBase(const cString& name) override
    {
        names.push_back(name.CStr());
        if (name == cString("missing")) {
            return nullptr;
        }
        return new cRecordedSound;
    }
    // Always reports all samples, so LookUpSound keeps a description it already holds.
    bool HasAllSamples(const cObject&) override { return true; }
    float MaxLength(cObject&) override { return length; }
    // Copies the port's current looped and length, so tests set those before playing.
    cObject* CreateSound(cObject&) override
    {
        auto* sound = new cRecordedSound;
        sound->looped = looped;
        sound->length = length;
        return sound;
    }
    // Casts assume only this port's own objects are passed back.
    bool IsLooped(const cObject& sound) override { return static_cast<const cRecordedSound&>(sound).looped; }
    float Length(const cObject& sound) override { return static_cast<const cRecordedSound&>(sound).length; }
    void Play(cObject&, const float3& position, const float* volume, const float2* distances) override
    {
        plays.push_back({position, volume != nullptr ? std::optional<float>(*volume) : std::nullopt,
                         distances != nullptr ? std::optional<float2>(*distances) : std::nullopt});
    }
    void SetPosition(cObject&, const float3& position) override { moves.push_back(position); }
    void SetPaused(cObject&, bool paused) override { pauses.push_back(paused); }
    void Stop(cObject&, float fadeSeconds) override { stops.push_back(fadeSeconds); }
    void SetPlayPosition(cObject&, float seconds) override { seeks.push_back(seconds); }

    bool looped = false;
    float length = 2.0f;
    std::vector<std::string> names;
    std::vector<PlayCall> plays;
    std::vector<float3> moves;
    std::vector<bool> pauses;
    std::vector<float> stops;
    std::vector<float> seeks;
};

class SoundEffectItem : public testing::Test {
protected:
    // Finalises the class hierarchy once for the suite, before any item is made.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override { server.MarkMemberOwned(); }

    // An initialised template of one sound item named `name`.
    cEffectBase* Template(const char* name, cSoundEffectItemBase** item)
    {
        cEffectBase* effect = templates.Make<cSoundEffectItemBase>(kEffectLazy, item);
        (*item)->SetSoundName(cString(name));
        // The name is set before Init, so Init does the single look-up.
        effect->Init();
        return effect;
    }
    cSoundEffectItem* PlayAt(cEffectBase* effect, const float3& p)
    {
        mat4x3 m = kMat4x3Identity;
        // The play matrix is the identity with p as its translation.
        Mat4x3SetColumn(m, 3, p);
        cEffect* running = server.Play(effect, m, nullptr, cString());
        // The first item of the running effect, taken to be the sound item.
        return running != nullptr ? static_cast<cSoundEffectItem*>(running->Items()[0]) : nullptr;
    }

    // Declared first, so it is registered before the server and unregistered after it; the
    // server's running items stop their sounds through the port when destroyed.
    cRecordingSoundPort port;
    cEffectServer server;
    cEffectTemplates templates;
};

TEST_F(SoundEffectItem, LifeFramesCountSinglePrecisionTicks)
{
    struct Case {
        float forcedLength;
        float soundLength;
        bool looped;
        int32_t lifeFrames;
    } cases[] = {
        {2.5f, 7.0f, false, 149}, {1.0f, 7.0f, true, 59}, {-1.0f, 2.0f, false, 119}, {-1.0f, 2.0f, true, 5184000},
    };
    for (const Case& c : cases) {
        port.length = c.soundLength;
        port.looped = c.looped;
        cSoundEffectItemBase* base = nullptr;
        cEffectBase* effect = Template("engine.wav", &base);
        // Set after Init because Play reads ForcedLength at play time.
        base->ForcedLength = c.forcedLength;
        cSoundEffectItem* item = PlayAt(effect, {});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->LifeFrames, c.lifeFrames) << c.forcedLength << " " << c.soundLength;
        EXPECT_EQ(item->IsLooping(), c.looped);
        EXPECT_TRUE(item->Effect()->HasSoundItem);
    }
}

TEST_F(SoundEffectItem, PlaysAtTheEffectWithTheTemplatesVolumeAndDistances)
{
    struct Case {
        float2 distances;
        float volume;
        std::optional<float2> played;
        std::optional<float> playedVolume;
    } cases[] = {
        {{20.0f, 20.0f}, -1.0f, float2{20.0f, 30.0f}, std::nullopt},
        {{0.0f, 50.0f}, 0.5f, std::nullopt, 0.5f},
        {{10.0f, 40.0f}, 0.0f, float2{10.0f, 40.0f}, std::nullopt},
    };
    for (const Case& c : cases) {
        port.plays.clear();
        cSoundEffectItemBase* base = nullptr;
        cEffectBase* effect = templates.Make<cSoundEffectItemBase>(kEffectLazy, &base);
        base->SetSoundName(cString("crash.wav"));
        base->DistanceMinMax = c.distances;
        base->Volume = c.volume;
        // Init after the distances so the spread is applied.
        effect->Init();
        ASSERT_NE(PlayAt(effect, {1.0f, 2.0f, 3.0f}), nullptr);
        ASSERT_EQ(port.plays.size(), 1u);
        const PlayCall& play = port.plays[0];
        EXPECT_EQ(play.position.x, 1.0f);
        EXPECT_EQ(play.position.z, 3.0f);
        EXPECT_EQ(play.volume, c.playedVolume);
        ASSERT_EQ(play.distances.has_value(), c.played.has_value()) << c.distances.x;
        if (c.played) {
            EXPECT_EQ(play.distances->y, c.played->y);
            // The spread is written into the template itself.
            EXPECT_EQ(base->DistanceMinMax.y, c.played->y) << "the template keeps the spread";
        }
    }
}

TEST_F(SoundEffectItem, MovesAreSentOnUpdateOnlyTheLast)
{
    cSoundEffectItemBase* base = nullptr;
    cSoundEffectItem* item = PlayAt(Template("engine.wav", &base), {});
    ASSERT_NE(item, nullptr);
    cEffect* effect = item->Effect();
    ForgetEffectActivity();
    // Play cleared the dirty flag, so this Update sends nothing.
    item->Update();
    EXPECT_TRUE(port.moves.empty()) << "the play placed it";
    EXPECT_EQ(TakeNewEffectActivity(), 0u) << "nothing moved";
    // The effect tells its items of each move while its model is placed.
    mat4x3 m = kMat4x3Identity;
    // Two moves before an Update: only x = 9 is sent, and the second Update sends nothing.
    for (float x : {5.0f, 9.0f}) {
        Mat4x3SetColumn(m, 3, float3{x, 0.0f, 0.0f});
        effect->SetMatrix(m);
        item->OnMatrixChanged();
    }
    item->Update();
    item->Update();
    ASSERT_EQ(port.moves.size(), 1u);
    EXPECT_EQ(port.moves[0].x, 9.0f);
    EXPECT_EQ(TakeNewEffectActivity(), uint32_t(kEffectActivitySoundMoved)) << "named in the run report";
}

TEST_F(SoundEffectItem, PausesFadesOutSeeksAndCutsItsSound)
{
    cSoundEffectItemBase* base = nullptr;
    cSoundEffectItem* item = PlayAt(Template("engine.wav", &base), {});
    ASSERT_NE(item, nullptr);
    cEffect* effect = item->Effect();
    // The second argument is ignored by the sound item.
    effect->SetPaused(true, true);
    effect->SetPaused(false, true);
    EXPECT_EQ(port.pauses, (std::vector<bool>{true, false}));
    item->SeekFrames(30);
    ASSERT_EQ(port.seeks.size(), 1u);
    // A float comparison, because 30 ticks come to slightly more than 0.5 s.
    EXPECT_FLOAT_EQ(port.seeks[0], 0.5f);
    ForgetEffectActivity();
    // The stop reaches the port as a single one-second fade.
    effect->Stop();
    EXPECT_EQ(port.stops, (std::vector<float>{1.0f})) << "a one-second fade";
    EXPECT_EQ(TakeNewEffectActivity(), uint32_t(kEffectActivitySoundFading)) << "named in the run report";
    // A weak pointer to see the sound destroyed with the item.
    cWPtr sound(item->SoundSystemSound);
    // Clearing the server destroys the item, whose destructor cuts the sound with a zero fade.
    server.Clear();
    EXPECT_EQ(port.stops, (std::vector<float>{1.0f, 0.0f})) << "cut when the item goes";
    EXPECT_EQ(sound.Get(), nullptr);
}

TEST_F(SoundEffectItem, AMissingSoundPlaysNothingAndFailsValidation)
{
    cSoundEffectItemBase* base = nullptr;
    // The port finds nothing for "missing", so the template holds no description.
    cEffectBase* effect = Template("missing", &base);
    cString problems;
    EXPECT_FALSE(base->Validate(problems));
    EXPECT_STREQ(problems.CStr(), "sound not found. ");
    EXPECT_EQ(base->GetDuration(false), 0.0f);
    cSoundEffectItem* item = PlayAt(effect, {});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->SoundSystemSound, nullptr);
    // Without a sound the item gets the day of frames.
    EXPECT_EQ(item->LifeFrames, 5184000);
    EXPECT_TRUE(port.plays.empty());

    // The template is initialised, so the new name is looked up at once.
    base->SetSoundName(cString("engine.wav"));
    EXPECT_NE(base->SoundSystemSoundBase, nullptr) << "a new name is looked up at once";
    // The recording port's MaxLength answers its length of 2 s.
    EXPECT_EQ(base->GetDuration(false), 2.0f);
    // An empty name releases the description.
    base->SetSoundName(cString());
    EXPECT_EQ(base->SoundSystemSoundBase, nullptr);
}

}  // namespace
