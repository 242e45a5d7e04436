/*
 * Checks how sound resources find their definitions, files and samples, against a started sound
 * server and a real file system. The fixture moves the working directory into a fresh temporary
 * folder holding "exports/", creates a file system there and undoes both in its destructor.
 * WriteExport places the files that streamed samples and banks are opened from by name. Packages
 * built with PackageBytes from short-lived resource objects are read back into the fixture's
 * resource manager; tests then look resources up by name and check which ended up with a sample.
 */
#include "engine/sound/sound_test_fixture.h"

#include "engine/core/io/file_system.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/sound/sample_descriptor_resource.h"
#include "engine/sound/sample_group_resource.h"
#include "engine/sound/sound_bank_resource.h"
#include "engine/sound/sound_sample_resource.h"
#include "engine/sound/voice_over_actor_resource.h"
#include "tests/support/package_writer.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

namespace {

// A started sound server, a resource manager and a current file system over a fresh temporary
// folder holding "exports/".
class SoundResources : public cSoundTest {
protected:
    // The working directory is saved for the destructor, and mkdtemp replaces the X's of the
    // pattern in place with a unique folder name.
    SoundResources()
    {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            m_previous = cwd;
        char pattern[] = "/tmp/brisolt_sound_XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        std::filesystem::create_directories(m_root + "/exports");
        EXPECT_EQ(chdir(m_root.c_str()), 0);
        EXPECT_TRUE(CreateFileSystem());
    }
    // The resource manager shuts down while the file system is still current; the folder is
    // removed only after the working directory has been restored.
    ~SoundResources() override
    {
        resources.Shutdown();
        if (cFileSystem* system = cFileSystem::GetCurrent())
            system->Destroy();
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::filesystem::remove_all(m_root);
    }

    // Parent folders are created first, so nested export paths work; an empty vector leaves an
    // empty file.
    static void WriteExport(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path("exports/" + path).parent_path());
        std::ofstream out("exports/" + path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A definition with a global id, as a package's references name it.
    cSampleDefinition* Definition()
    {
        cSampleDefinition* definition = AddDefinition(AddChannelGroup("sfx"));
        definition->Init();
        return definition;
    }

    // A null definition gives id 0; the descriptor is registered with the manager so samples in
    // its folder can find it.
    cSampleDescriptorResource* AddDescriptor(const char* name, cSampleDefinition* definition, bool streaming)
    {
        auto* descriptor = new cSampleDescriptorResource;
        descriptor->SetName(cString(name));
        descriptor->SampleDefinition = {definition, definition != nullptr ? definition->GetGlobalID() : 0};
        descriptor->Streaming = streaming;
        resources.AddResource(descriptor);
        return descriptor;
    }

    // The bytes are written without a header and the stream is reopened for reading; a nonzero
    // readMode takes the place of StreamNoHeader, as LoadPackage does with StreamBinaryObjects.
    static void WriteStream(cMemoryStream& stream, const std::vector<uint8_t>& bytes, uint32_t readMode = 0)
    {
        stream.Open(StreamWrite | StreamNoHeader);
        stream.Write(bytes.size(), bytes.data());
        stream.Close();
        stream.Open(StreamRead | (readMode != 0 ? readMode : StreamNoHeader));
    }

    // The source objects must be gone before the package loads: they hold the names' keys.
    bool LoadPackage(const std::vector<uint8_t>& bytes)
    {
        cMemoryStream stream;
        WriteStream(stream, bytes, StreamBinaryObjects);
        return resources.LoadPackageResources(stream);
    }

    // Null both when no resource has the name and when it is of another class, so a wrong kind
    // fails the callers' ASSERT_NE.
    template <typename T>
    T* Find(const char* name)
    {
        cResource* found = resources.FindResource(cString(name));
        return found != nullptr && found->IsA(T::Class()) ? static_cast<T*>(found) : nullptr;
    }

    cResourceManager resources;

private:
    std::string m_previous;
    std::string m_root;
};

// A name is localized when "_en" sits right before the extension. The file name then swaps in the
// language (3 de, 2 fr, 4 it) and follows the platform: 0 keeps the name, 1 adds "_pc" with
// ".mp3", 2 gives ".xma" in lower case, 3 adds "_ps3" with ".mp3". "music_en_loop" and a bare "en"
// are not localized.
TEST_F(SoundResources, SampleNamesBecomeFileNamesByLanguageAndPlatform)
{
    Start();
    const struct {
        const char* name;
        int32_t platform;
        int32_t language;
        bool localized;
        const char* file;
    } cases[] = {
        {"line_en.wav", 0, 3, true, "line_de.wav"},
        {"line_en.wav", 1, 3, true, "line_de_pc.mp3"},
        {"Voice\\Intro_EN.wav", 2, 2, true, "voice\\intro_fr.xma"},
        {"music_en_loop.wav", 0, 3, false, "music_en_loop.wav"},
        {"sound/cars/engine.wav", 3, 1, false, "sound/cars/engine_ps3.mp3"},
        {"_en.wav", 0, 4, true, "_it.wav"},
        {"en.wav", 0, 4, false, "en.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSoundSampleResource sample;
        sample.SetName(cString(c.name));
        EXPECT_EQ(sample.IsLocalized(), c.localized);
        EXPECT_STREQ(sample.MakeFileName(c.platform, c.language).CStr(), c.file);
    }
}

// A sample takes the descriptor of its own folder only, matched across case and separators
// ("Sound\\Music\\Race_pc.wav" finds the music one). "sound/music.wav" lies in a folder without a
// descriptor, and a subfolder inherits none. Streaming and the definition come from the
// descriptor.
TEST_F(SoundResources, SamplesFindTheDescriptorOfTheirFolder)
{
    Start();
    cSampleDefinition* definition = Definition();
    cSampleDescriptorResource* root = AddDescriptor("smpdesc.smpdesc", definition, false);
    cSampleDescriptorResource* music = AddDescriptor("sound/music/smpdesc.smpdesc", definition, true);
    const struct {
        const char* name;
        cSampleDescriptorResource* descriptor;
    } cases[] = {
        {"click.wav", root},
        {"Sound\\Music\\Race_pc.wav", music},
        {"sound/music.wav", nullptr},
        {"sound/music/sub/loop.wav", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSoundSampleResource sample;
        sample.SetName(cString(c.name));
        EXPECT_EQ(sample.GetDescriptor(), c.descriptor);
        EXPECT_EQ(sample.IsStreaming(), c.descriptor == music);
        EXPECT_EQ(sample.GetSampleDefinition(), c.descriptor != nullptr ? definition : nullptr);
    }
}

TEST_F(SoundResources, APackageLoadsSamplesStreamsAndBanks)
{
    Start();
    cSampleDefinition* definition = Definition();
    WriteExport("sound/music/race.wav", SineWav(4800));
    WriteExport("sound/cars/impact_pc.fsb", fmod_test::MakeBank({SineWav(480), SineWav(960), SineWav(1440)}));

    std::vector<uint8_t> package;
    {
        cSampleDescriptorResource sfxFolder;
        sfxFolder.SetName(cString("sound/sfx/smpdesc.smpdesc"));
        sfxFolder.SampleDefinition = {definition, definition->GetGlobalID()};
        cSampleDescriptorResource musicFolder;
        musicFolder.SetName(cString("sound/music/smpdesc.smpdesc"));
        musicFolder.SampleDefinition = sfxFolder.SampleDefinition;
        musicFolder.Streaming = true;
        cSampleDescriptorResource carsFolder;
        carsFolder.SetName(cString("sound/cars/smpdesc.smpdesc"));
        cSoundSampleResource door, empty, race, orphan;
        door.SetName(cString("sound/sfx/door.wav"));
        empty.SetName(cString("sound/sfx/empty.wav"));
        race.SetName(cString("sound/music/race.wav"));
        orphan.SetName(cString("sound/cars/orphan.wav"));
        cSoundBankResource impact, unset;
        impact.SetName(cString("sound/cars/impact.bankdesc"));
        impact.SampleDefinition = sfxFolder.SampleDefinition;
        unset.SetName(cString("sound/cars/unset.bankdesc"));

        package = PackageBytes({{&sfxFolder, {}},
                                {&musicFolder, {}},
                                {&carsFolder, {}},
                                {&door, SineWav(480)},
                                {&empty, {}},
                                {&race, SineWav(480)},
                                {&orphan, SineWav(480)},
                                {&impact, SavedObjectBytes(impact)},
                                {&unset, SavedObjectBytes(unset)}});
    }
    ASSERT_TRUE(LoadPackage(package));

    // Door and race load; empty has no payload; orphan's folder descriptor has no definition; the
    // impact bank loads from its exported "_pc.fsb" file, while unset, without a definition, stays
    // unloaded.
    const struct {
        const char* name;
        bool loaded;
    } cases[] = {
        {"sound/sfx/door.wav", true},     {"sound/sfx/empty.wav", false},       {"sound/music/race.wav", true},
        {"sound/cars/orphan.wav", false}, {"sound/cars/impact.bankdesc", true}, {"sound/cars/unset.bankdesc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* resource = Find<cSoundResourceCore>(c.name);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetSample() != nullptr, c.loaded);
    }
    // The streamed sample was opened by its file name, not from the payload.
    EXPECT_TRUE(Find<cSoundSampleResource>("sound/music/race.wav")->IsStreaming());
    // The exported race file holds 4800 frames and reads as 0.1 s; the packed 480-frame payload
    // would give a tenth of that, so this length shows the file was used.
    EXPECT_NEAR(Find<cSoundSampleResource>("sound/music/race.wav")->GetSample()->Length, 0.1f, 1e-4f);
    EXPECT_STREQ(Find<cSoundBankResource>("sound/cars/impact.bankdesc")->MakeBankFileName().CStr(),
                 "sound/cars/impact_pc.fsb");
    auto* bank =
        static_cast<cSoundSystemSample_FMOD*>(Find<cSoundBankResource>("sound/cars/impact.bankdesc")->GetSample())
            ->Sound;
    ASSERT_NE(bank, nullptr);
    int subSounds = 0;
    bank->getNumSubSounds(&subSounds);
    EXPECT_EQ(subSounds, 3);
}

// Each case damages a different bank file, so the cases do not interfere: missing, empty or a
// directory in its place reads as "cannot be read", half a bank as "damaged". The package still
// loads, and only the stderr message differs.
TEST_F(SoundResources, ABankFileThatCannotBeReadIsNamedWhicheverWayItFails)
{
    Start();
    cSampleDefinition* definition = Definition();
    const std::vector<uint8_t> bank = fmod_test::MakeBank({SineWav(480), SineWav(960)});
    const struct {
        const char* bank;
        const char* why;
        std::function<void(const std::string& file)> damage;
    } cases[] = {
        {"missing", "cannot be read", [](const std::string&) {}},
        {"empty", "cannot be read", [](const std::string& file) { WriteExport(file, {}); }},
        {"folder", "cannot be read", [](const std::string& file) { std::filesystem::create_directories("exports/" + file); }},
        {"cut", "damaged", [&bank](const std::string& file) { WriteExport(file, {bank.begin(), bank.begin() + bank.size() / 2}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        const std::string file = std::string("sound/cars/") + c.bank + "_pc.fsb";
        c.damage(file);
        std::vector<uint8_t> package;
        {
            cSoundBankResource resource;
            resource.SetName(cString((std::string("sound/cars/") + c.bank + ".bankdesc").c_str()));
            resource.SampleDefinition = {definition, definition->GetGlobalID()};
            package = PackageBytes({{&resource, SavedObjectBytes(resource)}});
        }
        testing::internal::CaptureStderr();
        ASSERT_TRUE(LoadPackage(package));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "sound " + file + " does not load (" + c.why + "): it stays silent\n");
    }
}

TEST_F(SoundResources, GroupsPlayTheirResolvedSamplesWithTheirWeights)
{
    Start();
    cSampleDefinition* definition = Definition();
    AddDescriptor("sound/hits/smpdesc.smpdesc", definition, false);
    std::vector<uint8_t> package;
    {
        cSoundSampleResource light, heavy;
        light.SetName(cString("sound/hits/light.wav"));
        heavy.SetName(cString("sound/hits/heavy.wav"));
        cSampleGroupResource group;
        group.SetName(cString("sound/hits.grpdesc"));
        // Items name samples loosely, without extension or with backslashes and capitals; a name
        // with no sample resolves to null.
        for (const char* name : {"sound/hits/light", "Sound\\Hits\\Heavy.wav", "sound/hits/missing"}) {
            auto* item = new cSampleGroupItem;
            item->SetName(cString(name));
            item->Weight = 2.0f;
            group.Items.PushBack(item);
        }
        package = PackageBytes({{&light, SineWav(480)}, {&heavy, SineWav(480)}, {&group, SavedObjectBytes(group)}});
    }
    ASSERT_TRUE(LoadPackage(package));

    auto* loaded = Find<cSampleGroupResource>("sound/hits.grpdesc");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Items.Count(), 3);
    EXPECT_EQ(loaded->Items[0]->GetSampleResource(), Find<cSoundSampleResource>("sound/hits/light.wav"));
    EXPECT_EQ(loaded->Items[2]->GetSampleResource(), nullptr);

    cSoundRequest request;
    request.Name = "sound/hits.grpdesc";
    cSoundSystemSound* hit = sound.FindSound(request);
    ASSERT_NE(hit, nullptr);
    // FindSound keeps only the two resolved items, and Probability sums their weights, 2 + 2 = 4.
    EXPECT_EQ(hit->SoundSystemSampleItems.Count(), 2);
    EXPECT_FLOAT_EQ(hit->Probability, 4.0f);
    EXPECT_TRUE(Play(hit));
    hit->Destroy();
    // FindSoundBase with Unique set gives the same two items.
    cSoundSystemSoundBase* base = sound.FindSoundBase({cString("sound/hits.grpdesc"), true});
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->SoundSystemSampleItems.Count(), 2);
    base->Destroy();
    request.Name = "sound/none.grpdesc";
    EXPECT_EQ(sound.FindSound(request), nullptr);

    // An empty name drops both the object and the id of the item's sample reference.
    loaded->Items[0]->SetName(cString(""));
    EXPECT_EQ(loaded->Items[0]->SampleResource.object, nullptr);
    EXPECT_EQ(loaded->Items[0]->SampleResource.id, 0u);
}

// A sound found by the sample's name without extension plays while the resource lives. Once the
// resource is destroyed, the sample item's resource pointer is null and a start fails.
TEST_F(SoundResources, ASoundWhoseResourceWasDestroyedFailsToStart)
{
    Start();
    AddDescriptor("smpdesc.smpdesc", Definition(), false);
    auto* door = new cSoundSampleResource;
    door->SetName(cString("door.wav"));
    cMemoryStream payload;
    WriteStream(payload, SineWav(480));
    ASSERT_TRUE(door->Load(payload));
    door->Init();
    cSoundRequest request;
    request.Name = "door";
    cSoundSystemSound* held = sound.FindSound(request);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(Play(held));
    sound.StopSoundNow(held);

    door->Destroy();
    EXPECT_EQ(held->SoundSystemSampleItems[0]->GetResource(), nullptr);
    EXPECT_FALSE(Play(held));
    held->Destroy();
}

// The device sub-sound count of the resource's sample, or -1 when it has none.
int32_t SubSoundsOf(const cSoundResourceCore& resource)
{
    const auto* sample = static_cast<const cSoundSystemSample_FMOD*>(resource.GetSample());
    int32_t count = -1;
    if (sample != nullptr)
        sample->Sound->getNumSubSounds(&count);
    return count;
}

// Bank file names cut the actor name at its last dot and add platform and language ("_pc_en",
// "_ps3_sp"). Path matching uses the name up to its first dot, case-sensitively, and needs a '/'
// right after it: "tower" alone and "towers/" fail, while ".actordesc" gives an empty prefix that
// matches "/line".
TEST_F(SoundResources, ActorBankNamesCutAtTheLastDotAndPathsMatchUpToTheFirst)
{
    cVoiceOverActorResource actor;
    actor.SetName(cString("radio.tower.actordesc"));
    EXPECT_STREQ(actor.GetBankFileName(1, 1).CStr(), "radio.tower_pc_en.fsb");
    EXPECT_STREQ(actor.GetBankFileName(3, 5).CStr(), "radio.tower_ps3_sp.fsb");
    const struct {
        const char* actor;
        const char* path;
        bool matches;
    } cases[] = {
        {"radio.tower.actordesc", "radio/line01", true},
        {"radio.tower.actordesc", "radio.tower/line01", false},
        {"tower.actordesc", "tower/line03", true},
        {"tower.actordesc", "Tower/line03", false},
        {"tower.actordesc", "tower", false},
        {"tower.actordesc", "towers/line03", false},
        {".actordesc", "/line", true},
        {"tower", "tower/line", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        actor.SetName(cString(c.actor));
        EXPECT_EQ(actor.MatchesActorPath(cString(c.path)), c.matches);
    }
    actor.SetName(cString("tower"));
    EXPECT_STREQ(actor.GetBankFileName(1, 2).CStr(), "tower_pc_fr.fsb") << "a name without '.' stays whole";
    // Category and ActorType default to -1; the category enum offers six names, the first with
    // value text "-1" and the last "Tutorial".
    EXPECT_EQ(actor.Category, -1);
    EXPECT_EQ(actor.ActorType, -1);
    ecVOCategory categories;
    categories.Fill(nullptr);
    ASSERT_EQ(categories.Names().Count(), 6);
    EXPECT_EQ(categories.ValueTexts()[0], cStringW(u"-1"));
    EXPECT_EQ(categories.Names()[5], cStringW(u"Tutorial"));
}

// A streaming actor opens the bank for the chosen platform and language by name, but only once it
// has a definition. German yields the 2-sub-sound bank, French falls back to English's 3, and
// platform 2 has no bank in any language.
TEST_F(SoundResources, ActorsStreamTheirLanguagesBankAndFallBackToEnglish)
{
    Start();
    cSampleDefinition* definition = Definition();
    WriteExport("vo/tower_pc_en.fsb", fmod_test::MakeBank({SineWav(480), SineWav(960), SineWav(1440)}));
    WriteExport("vo/tower_pc_de.fsb", fmod_test::MakeBank({SineWav(480), SineWav(960)}));
    cVoiceOverActorResource actor;
    actor.SetName(cString("vo/tower.actordesc"));
    actor.SetStreaming(true);
    actor.SetLanguage(1, 2);
    EXPECT_EQ(actor.GetSample(), nullptr) << "no definition, no bank";

    actor.SampleDefinition = {definition, definition->GetGlobalID()};
    actor.SetLanguage(1, 3);
    EXPECT_EQ(SubSoundsOf(actor), 2) << "German";
    actor.SetLanguage(1, 2);
    EXPECT_EQ(SubSoundsOf(actor), 3) << "no French bank: English";
    actor.SetLanguage(2, 1);
    EXPECT_EQ(actor.GetSample(), nullptr) << "no bank of that platform in any language";
}

// Without streaming the bank comes from the loaded entry; Load succeeds without a definition but
// leaves no sample. WriteStream reopens the same stream with a fresh bank for the second load.
TEST_F(SoundResources, ActorsNotStreamedLoadTheirBankFromTheEntry)
{
    Start();
    cSampleDefinition* definition = Definition();
    cVoiceOverActorResource actor;
    actor.SetName(cString("vo/instructor.actordesc"));
    cMemoryStream stream;
    WriteStream(stream, fmod_test::MakeBank({SineWav(480), SineWav(480)}));
    EXPECT_TRUE(actor.Load(stream));
    EXPECT_EQ(actor.GetSample(), nullptr) << "no definition";
    actor.SampleDefinition = {definition, definition->GetGlobalID()};
    WriteStream(stream, fmod_test::MakeBank({SineWav(480), SineWav(480)}));
    EXPECT_TRUE(actor.Load(stream));
    EXPECT_EQ(SubSoundsOf(actor), 2);
    EXPECT_EQ(actor.GetSampleDefinition(), definition);
}

}  // namespace
