/*
 * Tests of cResourceManager's package loading and unloading, run on export files built byte by
 * byte with FixtureBytes and written through the ResourceTestEnv fixture. Two test resource
 * classes record their loads, unloads, languages and live count in statics, which the tests read
 * after each manager call. The helpers in the anonymous namespace build a class table, stored
 * objects and entries in the export layout. GoodPackage gives the four-entry file most tests use.
 * The fixture's SetUp clears the unload record, and Names reads the manager's list in its order.
 */
#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/resource_test_env.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/unsized_stream.h"

#include <string>
#include <vector>

#if defined(BRISOLT_SANITIZE)
// The sanitizer runtime's count of bytes allocated and not freed: the pools' blocks among them.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// A resource whose payload is {u32 n, n bytes of text}: Load refuses a short payload.
class cTestTextResource : public cFileResource {
    BRISOLT_CLASS(cTestTextResource, cFileResource);

public:
    // s_live counts constructions minus destructions, so a test can see that every resource a load
    // made was destroyed again.
    cTestTextResource() { ++s_live; }
    ~cTestTextResource() override { --s_live; }
    bool Load(cStream& stream) override
    {
        uint32_t count = 0;
        // The bound of 1000 refuses a huge count from damaged bytes before anything is allocated
        // for it.
        if (!stream.ReadU32(count) || count > 1000) {
            return false;
        }
        std::string read(count, '\0');
        // A short read refuses the payload: a count of 50 followed by only the 5 bytes "short"
        // reads 5, not 50, so Load fails.
        if (stream.Read(count, read.data()) != count) {
            return false;
        }
        // text is set only after the whole read succeeds, so a refused payload leaves it
        // unchanged.
        text = read;
        return true;
    }
    // Names are recorded in call order so the tests can check the release order; voice resources
    // record nothing here.
    void Unload() override { s_unloaded.push_back(GetName().CStr()); }

    std::string text;
    static inline std::vector<std::string> s_unloaded;
    static inline int s_live = 0;
};

// A resource filled by language: its payload is never read.
class cTestVoiceResource : public cFileResource {
    BRISOLT_CLASS(cTestVoiceResource, cFileResource);

public:
    // With this flag the manager calls SetLanguage instead of Load, so the refusing Load below is
    // never reached.
    cTestVoiceResource() { SetFlags(kResourceFilledByLanguage); }
    bool Load(cStream&) override { return false; }
    void SetLanguage(int32_t platformIndex, int32_t languageIndex) override
    {
        platform = platformIndex;
        language = languageIndex;
    }

    // -1 means SetLanguage was never called.
    int32_t platform = -1;
    int32_t language = -1;
};

// Registering makes these classes known when stored objects are read; cNoSuchResource is not
// registered, so its entries are skipped.
BRISOLT_REGISTER_CLASS(cTestTextResource);
BRISOLT_REGISTER_CLASS(cTestVoiceResource);

namespace {

// Binary object form: kinds String (1) and Int (2); classes cTestTextResource (10),
// cTestVoiceResource (11) and cNoSuchResource (12), each with Name and PackageID.
FixtureBytes ClassTable()
{
    FixtureBytes table;
    // Kinds table: String gets id 1 and Int gets id 2, and a u32 0 ends the table.
    table.String8("String").U16(1).String8("Int").U16(2).U32(0);
    for (auto [name, id] : {std::pair{"cTestTextResource", 10}, {"cTestVoiceResource", 11}, {"cNoSuchResource", 12}}) {
        // Each class gets its id and two properties, Name of kind 1 and PackageID of kind 2, then
        // a u32 0; the final U32(0) below ends the class list.
        table.String8(name).U16(uint16_t(id)).String8("Name").U16(1).String8("PackageID").U16(2).U32(0);
    }
    return table.U32(0);
}

FixtureBytes StoredResource(uint16_t classId, const char* name, int32_t packageId)
{
    // After the table come the class id and then the property values in the order the table
    // declares: Name as a string, PackageID as a u32.
    return ClassTable().U32(0).U16(classId).String8(name).U32(uint32_t(packageId));
}

FixtureBytes& Entry(FixtureBytes& file, const FixtureBytes& stored, const FixtureBytes& payload)
{
    // Writes one entry in the export layout, S1 and the stored bytes, then S2 and the payload, and
    // returns the file so calls can chain.
    return file.U32(uint32_t(stored.Size())).Raw(stored.Data(), stored.Size()).U32(uint32_t(payload.Size()))
        .Raw(payload.Data(), payload.Size());
}

FixtureBytes TextPayload(const char* text, std::size_t size = 0)
{
    FixtureBytes payload;
    payload.String8(text);
    if (size > payload.Size()) {
        // Pads with 0xEE up to size. "Zarnith" writes a u32 7 plus 7 chars, which is 11 bytes, so
        // a size of 100 adds 89 padding bytes that Load never reads.
        payload.Repeat(0xEE, size - payload.Size());
    }
    return payload;
}

// Three resources of package 7: a text whose payload of 100 bytes is read only in part, a
// voice filled by language, a text; between them an entry of a class nobody knows.
FixtureBytes GoodPackage()
{
    FixtureBytes file;
    // The count is 4, but only three entries become resources.
    file.Envelope(0x01).U32(4);
    // The mixed-case name is listed as "ui/title.txt" after loading.
    Entry(file, StoredResource(10, "UI/Title.txt", 7), TextPayload("Zarnith", 100));
    Entry(file, StoredResource(12, "ghost", 7), TextPayload("boo"));
    // The payload is empty because a voice is filled by language and its payload is never read.
    Entry(file, StoredResource(11, "voice/intro.wav", 7), FixtureBytes{});
    return Entry(file, StoredResource(10, "ui/help.txt", 7), TextPayload("Press start"));
}

// Bytes the sanitizer runtime counts as allocated, the pools' blocks among them; 0 in the other
// builds, whose pool heaps do not count them.
std::size_t AllocatedBytes()
{
#if defined(BRISOLT_SANITIZE)
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

class Packages : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        // Base setup runs first; the static unload record outlives each test, so it is cleared
        // here.
        ResourceTestEnv::SetUp();
        cTestTextResource::s_unloaded.clear();
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (cObject* resource : Manager().GetResources()) {
            // The list yields cObject pointers; every element is a resource, so the cast is to
            // cResource.
            names.push_back(static_cast<cResource*>(resource)->GetName().CStr());
        }
        return names;
    }
};

TEST_F(Packages, ExportFileNamesCarryThePlatformCode)
{
    struct Case {
        const char* name;
        int32_t platform;
        int32_t running;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"uimenu", 0, 1, "uimenu_pc.exp", "the running platform"},
        {"data/track01.pkg", 0, 1, "data/track01_pc.exp", "the extension is replaced"},
        {"uiplatformdependent", 2, 1, "uiplatformdependent_xbox.exp", "a fixed platform wins"},
        {"uiplatformdependent", 0, 1, "uiplatformdependent_pc.exp", "0 is the running one"},
        {"UiMenu", 3, 1, "UiMenu_ps3.exp", "case is kept"},
        {"uimenu", 0, 0, "uimenu.exp", "no running platform: no code"},
    };
    for (const Case& c : cases) {
        // GetExportFileName reads this global. The cases show that running platform 1 gives "_pc"
        // and 0 gives no code.
        g_runningLocale.platform = c.running;
        cPackageDescriptor descriptor;
        descriptor.SetName(c.name);
        EXPECT_STREQ(cPackageDescriptor::GetExportFileName(c.platform, descriptor).CStr(), c.expected) << c.why;
    }
}

TEST_F(Packages, AnAssembledPackageLoadsItsResources)
{
    WriteExport("common_pc.exp", GoodPackage().Bytes());
    cPackageDescriptor& common = AddPackage("common", 7, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage("common", 0));
    EXPECT_TRUE(common.IsLoaded());
    EXPECT_EQ(Names(), (std::vector<std::string>{"ui/title.txt", "voice/intro.wav", "ui/help.txt"}))
        << "the unknown class is skipped with its payload";

    auto* title = static_cast<cTestTextResource*>(Manager().FindResource("ui/title.txt"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Zarnith") << "Load read 11 of its 100 bytes; the rest was skipped";
    EXPECT_EQ(title->GetPackageID(), 7);
    EXPECT_TRUE(title->HasFlags(kObjectInitialised));
    // The name table also holds the resource, under the key of its lower-cased path.
    EXPECT_EQ(m_globals.FindInNames(cResource::ComputeResourceKey("ui/title.txt")), title);
    auto* help = static_cast<cTestTextResource*>(Manager().FindResource("ui/help.txt"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text, "Press start");
    auto* voice = static_cast<cTestVoiceResource*>(Manager().FindResource("voice/intro.wav"));
    ASSERT_NE(voice, nullptr);
    // SetLanguage got platform 1 and language 1 from the load.
    EXPECT_EQ(voice->platform, 1);
    EXPECT_EQ(voice->language, 1);
}

TEST_F(Packages, APackageLoadsOnce)
{
    WriteExport("common_pc.exp", GoodPackage().Bytes());
    WriteExport("empty_pc.exp", FixtureBytes{}.Envelope(0x01).U32(0).Bytes());
    AddPackage("common", 7, kExportGame);
    AddPackage("empty", 8, kExportGame);
    AddPackage("nofile", 9, kExportGame);
    // A name that climbs out of the exports directory is refused even though a descriptor for it
    // exists.
    AddPackage("../exports/common", 10, kExportGame);
    struct Case {
        const char* name;
        bool loads;
        const char* why;
    };
    const Case cases[] = {
        {"common", true, "first load"},
        {"common", false, "already loaded"},
        {"empty", true, "no entries"},
        {"nofile", false, "no export file"},
        {"unknown", false, "no descriptor"},
        {"../exports/common", false, "names never leave exports/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Manager().LoadPackage(c.name, 0), c.loads) << c.why;
    }
    // Only common's three resources are held; "empty" added none.
    EXPECT_EQ(Manager().GetResources().Count(), 3);
    // With a quit requested, LoadPackage fails before reading the file it was given.
    s_quit = true;
    AddPackage("late", 11, kExportGame);
    WriteExport("late_pc.exp", GoodPackage().Bytes());
    EXPECT_FALSE(Manager().LoadPackage("late", 0)) << "a requested quit";
}

TEST_F(Packages, UnloadingReleasesThePackagesResourcesLastFirst)
{
    WriteExport("common_pc.exp", GoodPackage().Bytes());
    cPackageDescriptor& common = AddPackage("common", 7, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage("common", 0));
    // This resource is entered by hand with another package id, 8, so it must survive common's
    // unload.
    cResource* other = Manager().AddResource(new cTestTextResource);
    other->SetName("other.txt");
    other->SetPackageID(8);

    Manager().UnloadPackage("common");
    // Last first: help before title; the voice records nothing.
    EXPECT_EQ(cTestTextResource::s_unloaded, (std::vector<std::string>{"ui/help.txt", "ui/title.txt"}));
    EXPECT_EQ(Names(), std::vector<std::string>{"other.txt"});
    EXPECT_FALSE(common.IsLoaded());
    EXPECT_EQ(m_globals.FindInNames(cResource::ComputeResourceKey("ui/title.txt")), nullptr);
    // The unload cleared the loaded mark, so the same descriptor loads again.
    EXPECT_TRUE(Manager().LoadPackage("common", 0)) << "loadable again";
}

// Package files that carry no package id (or another one than their descriptor's) are unloaded
// all the same: loading, unloading and loading again leaves no resource, name or block behind.
TEST_F(Packages, ReloadingAPackageWhoseFilesCarryAnotherIdKeepsNothingOfEarlierLoads)
{
    FixtureBytes file;
    file.Envelope(0x01).U32(2);
    // The stored package id is 0 while the descriptor's is 7; the unload still removes these
    // resources because this load entered them.
    Entry(file, StoredResource(10, "ui/title.txt", 0), TextPayload("Zarnith"));
    Entry(file, StoredResource(10, "ui/help.txt", 0), TextPayload("Press start"));
    WriteExport("uiingame_pc.exp", file.Bytes());
    cPackageDescriptor& package = AddPackage("uiingame", 7, kExportGame);
    const uint32_t title = cResource::ComputeResourceKey("ui/title.txt");
    // The first two rounds let the pools reach a steady size; after that, the allocated bytes must
    // not grow.
    constexpr int kWarmUps = 2;
    constexpr int kLoads = 20;
    std::size_t bytesAfterWarmUp = 0;
    for (int load = 1; load <= kLoads; ++load) {
        ASSERT_TRUE(Manager().LoadPackage("uiingame", 0)) << "load " << load;
        EXPECT_EQ(cTestTextResource::s_live, 2) << "load " << load;
        Manager().UnloadPackage("uiingame");
        EXPECT_FALSE(package.IsLoaded());
        EXPECT_EQ(Manager().GetResources().Count(), 0) << "load " << load;
        EXPECT_EQ(cTestTextResource::s_live, 0) << "load " << load << ": every resource of the load destroyed";
        EXPECT_EQ(m_globals.FindInNames(title), nullptr) << "load " << load;
        cTestTextResource::s_unloaded.clear();
        if (load == kWarmUps) {
            bytesAfterWarmUp = AllocatedBytes();
        }
    }
    // Outside sanitizer builds both sides are 0, so this check only bites under the sanitizer.
    EXPECT_LE(AllocatedBytes(), bytesAfterWarmUp)
        << "the blocks still allocated after " << kLoads << " loads are those after " << kWarmUps;
}

TEST_F(Packages, UnloadKeepsStaticAndUnloadedPackagesExceptPackageZero)
{
    // Three hand-entered resources, named after their ids 0, 5 and 6.
    for (int32_t id : {0, 5, 6}) {
        cResource* resource = Manager().AddResource(new cTestTextResource);
        resource->SetName(std::to_string(id).c_str());
        resource->SetPackageID(id);
    }
    // The static package is marked loaded, so only its static kind keeps its resource.
    AddPackage("static", 6, kExportStatic).SetLoaded(true);
    AddPackage("five", 5, kExportGame);
    AddPackage("zero", 0, kExportLevel);
    struct Case {
        const char* name;
        std::vector<std::string> left;
        const char* why;
    };
    // The cases run in order on one list, so each expected list follows from the calls before it.
    const Case cases[] = {
        {"static", {"0", "5", "6"}, "static packages stay"},
        {"five", {"0", "5", "6"}, "a package not loaded stays"},
        {"zero", {"5", "6"}, "package 0 goes even when not loaded"},
    };
    for (const Case& c : cases) {
        Manager().UnloadPackage(c.name);
        EXPECT_EQ(Names(), c.left) << c.why;
    }
}

TEST_F(Packages, InitLoadsStaticThenDLCPackagesAndAnnouncesTheDLC)
{
    WriteExport("base_pc.exp", FixtureBytes{}.Envelope(0x01).U32(0).Bytes());
    WriteExport("extra_pc.exp", GoodPackage().Bytes());
    WriteExport("level_pc.exp", FixtureBytes{}.Envelope(0x01).U32(0).Bytes());
    cPackageDescriptor& extra = AddPackage("extra", 7, kExportDLC);
    cPackageDescriptor& base = AddPackage("base", 3, kExportStatic);
    cPackageDescriptor& level = AddPackage("level", 4, kExportLevel);
    // Static so that the captureless lambda below can reach it.
    static std::vector<int32_t> announced;
    announced.clear();
    cObject listener;
    m_messages.Subscribe(&listener, [](cObject*, const cMessage& message) {
        auto* payload = static_cast<cVariantStack*>(message.payload.Get());
        // Slot 0 of the payload stack holds the package id as an int.
        announced.push_back(*static_cast<const int32_t*>(payload->ValueAt(0)));
    }, cMessageType{cResourceManager::Class()->Index(), cResourceManager::kMessagePackageLoaded});

    Manager().Init();
    EXPECT_TRUE(base.IsLoaded());
    EXPECT_TRUE(extra.IsLoaded());
    EXPECT_FALSE(level.IsLoaded()) << "level packages wait for the game";
    EXPECT_EQ(announced, std::vector<int32_t>{7}) << "only DLC packages are announced";
    // Unsubscribes before the listener on the stack goes away.
    m_messages.UnsubscribeAnySender(&listener, cMessageType{cResourceManager::Class()->Index(), 0});
}

TEST_F(Packages, ShutdownUnloadsAndDestroysEveryResource)
{
    WriteExport("common_pc.exp", GoodPackage().Bytes());
    AddPackage("common", 7, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage("common", 0));
    Manager().Shutdown();
    // Shutdown goes in list order, not last first as UnloadPackage does.
    EXPECT_EQ(cTestTextResource::s_unloaded, (std::vector<std::string>{"ui/title.txt", "ui/help.txt"}));
    EXPECT_EQ(Manager().GetResources().Count(), 0);
    EXPECT_EQ(m_globals.FindInNames(cResource::ComputeResourceKey("ui/help.txt")), nullptr);
}

TEST_F(Packages, DamagedPackagesLoadNothing)
{
    const FixtureBytes good = StoredResource(10, "a.txt", 7);
    FixtureBytes corruptObject = ClassTable();
    // Class id 99 is not in the table, so this object does not read.
    corruptObject.U32(0).U16(99).String8("a.txt").U32(7);
    struct Case {
        FixtureBytes file;
        const char* why;
    };
    std::vector<Case> cases;
    cases.push_back({FixtureBytes{}.Envelope(0x01), "no entry count"});
    cases.push_back({FixtureBytes{}.Envelope(0x01).U32(2), "entries missing"});
    {
        FixtureBytes file;
        Entry(file.Envelope(0x01).U32(2), good, TextPayload("ok"));
        // The second entry's size runs past the end, so the first, good entry must be removed
        // again.
        cases.push_back({file.U32(0xFFFFFFF0), "a descriptor size past the end after a good entry"});
    }
    // The payload size 1000 promises more than the 5 bytes that follow.
    cases.push_back({FixtureBytes{}.Envelope(0x01).U32(1).U32(uint32_t(good.Size())).Raw(good.Data(), good.Size())
                         .U32(1000).Raw("\0\0\0\1x", 5),
                     "a payload size past the end"});
    {
        FixtureBytes file;
        cases.push_back({Entry(file.Envelope(0x01).U32(1), corruptObject, TextPayload("ok")), "a corrupt object"});
    }
    {
        FixtureBytes file;
        // The payload promises 50 bytes and holds 5, so the text resource's Load refuses it.
        cases.push_back({Entry(file.Envelope(0x01).U32(1), good, FixtureBytes{}.U32(50).Chars("short")),
                         "a payload its Load refuses"});
    }
    {
        FixtureBytes file;
        // The count claims 0xFFFFFFFF entries, but only one follows, so reading runs out.
        Entry(file.Envelope(0x01).U32(0xFFFFFFFF), good, TextPayload("ok"));
        cases.push_back({file, "a count far beyond the entries"});
    }
    cases.push_back({FixtureBytes{}.Chars("garbage!"), "no envelope: not the binary object form"});
    for (const Case& c : cases) {
        WriteExport("bad_pc.exp", c.file.Bytes());
        // The descriptor is added anew each round because the clear below removes it.
        AddPackage("bad", 7, kExportGame);
        EXPECT_FALSE(Manager().LoadPackage("bad", 0)) << c.why;
        EXPECT_FALSE(Manager().FindPackage("bad")->IsLoaded()) << c.why;
        EXPECT_EQ(Manager().GetResources().Count(), 0) << c.why;
        EXPECT_EQ(m_globals.FindInNames(cResource::ComputeResourceKey("a.txt")), nullptr) << c.why;
        Manager().GetPackageDescriptors().Clear();
    }
}

TEST_F(Packages, AServerObjectInAPackageLeavesTheManagerDesignated)
{
    FixtureBytes table;
    table.String8("String").U16(1).String8("Int").U16(2).U32(0);
    // Class 13 is named cResourceManager and declares no properties.
    table.String8("cResourceManager").U16(13).U32(0).U32(0);
    FixtureBytes file;
    file.Envelope(0x01).U32(2);
    // The stored object is only the class id; reading it makes a manager, which is no resource.
    Entry(file, table.U32(0).U16(13), TextPayload("ignored"));
    Entry(file, StoredResource(10, "after.txt", 7), TextPayload("after"));
    WriteExport("servers_pc.exp", file.Bytes());
    AddPackage("servers", 7, kExportGame);

    ASSERT_TRUE(Manager().LoadPackage("servers", 0)) << "the stray server is skipped as no resource";
    // The header designates only the first manager made while none was, so the stray one leaves
    // Instance unchanged.
    EXPECT_EQ(cResourceManager::Instance(), &Manager()) << "made and destroyed, it took nothing with it";
    EXPECT_EQ(Names(), std::vector<std::string>{"after.txt"});
    // The path lookup lower-cases "After.txt" and so finds "after.txt".
    EXPECT_NE(cResourceManager::FindResourceByName("After.txt"), nullptr) << "path lookups still reach the manager";
}

// A stream that cannot tell its size, holding binary objects.
class cUnsizedPackage : public cUnsizedStream {
public:
    explicit cUnsizedPackage(const std::vector<uint8_t>& bytes) : cUnsizedStream(bytes)
    {
        // The body carries no envelope, so the mode flags set here select the binary object form.
        SetMode(StreamRead | StreamBinaryObjects);
    }
};

TEST_F(Packages, EveryTruncationOfAPackageFailsAndKeepsNothing)
{
    FixtureBytes whole = GoodPackage();
    // The envelope is cut off because cUnsizedPackage sets its mode itself.
    const std::vector<uint8_t> body(whole.Bytes().begin() + cStream::kEnvelopeSize, whole.Bytes().end());
    {
        cUnsizedPackage stream(body);
        // The whole body loads first, so each failure below comes from the truncation alone;
        // Shutdown then empties the list.
        ASSERT_TRUE(Manager().LoadPackageResources(stream));
        ASSERT_EQ(Manager().GetResources().Count(), 3);
        Manager().Shutdown();
    }
    for (std::size_t size = 0; size < body.size(); ++size) {
        const std::vector<uint8_t> prefix(body.begin(), body.begin() + std::ptrdiff_t(size));
        if (size > 0) {
            cUnsizedPackage unsized(prefix);
            EXPECT_FALSE(Manager().LoadPackageResources(unsized)) << "unsized, " << size << " bytes";
            EXPECT_EQ(Manager().GetResources().Count(), 0) << "unsized, " << size << " bytes";
        }

        cMemoryStream sized;
        // Written and read back with StreamNoHeader, so the prefix is read raw, without an
        // envelope.
        sized.Open(StreamWrite | StreamNoHeader);
        sized.Write(prefix.size(), prefix.data());
        sized.Close();
        sized.Open(StreamRead | StreamNoHeader | StreamBinaryObjects);
        EXPECT_FALSE(Manager().LoadPackageResources(sized)) << "sized, " << size << " bytes";
        EXPECT_EQ(Manager().GetResources().Count(), 0) << "sized, " << size << " bytes";
    }
}

TEST_F(Packages, AQuitDuringAReadKeepsWhatWasRead)
{
    FixtureBytes file;
    file.Envelope(0x01).U32(2);
    Entry(file, StoredResource(10, "first.txt", 7), TextPayload("one"));
    Entry(file, StoredResource(10, "second.txt", 7), TextPayload("two"));
    const std::vector<uint8_t> body(file.Bytes().begin() + cStream::kEnvelopeSize, file.Bytes().end());
    static int polls = 0;
    polls = 0;
    // The hook answers false on its first two polls and true after that; with the polls this read
    // makes, the quit comes after the first entry.
    g_applicationHooks.isQuitRequested = [] { return ++polls > 2; };
    cUnsizedPackage stream(body);
    // A quit is no failure: the read reports success and keeps the entries already entered.
    EXPECT_TRUE(Manager().LoadPackageResources(stream));
    EXPECT_EQ(Names(), std::vector<std::string>{"first.txt"});
}

}  // namespace
