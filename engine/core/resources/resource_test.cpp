/*
 * Checks how resources are named and found: the key taken from the lower-cased name, the global
 * manager's name and object tables kept in step through renames, id changes and destruction, the
 * locale codes in localized names, and the manager's lookups. Each test runs in ResourceTestEnv's
 * temporary folder, so files are read from its exports/ folder.
 */
#include "engine/core/resources/attribute_enum_resource.h"
#include "engine/core/resources/resource.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/core/reflection/property_global_ptr.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using Resources = ResourceTestEnv;

// A resource of the manager's list with this name.
cResource* Enter(cResourceManager& manager, const char* name, const cClassRecord* cls = cFileResource::Class())
{
    auto* resource = static_cast<cResource*>(cClassRecord::CreateInstance(cls, 0));
    resource->SetName(name);
    // Later lookups are compared against the pointer AddResource returns.
    return manager.AddResource(resource);
}

TEST_F(Resources, TheKeyIsTheCrc32OfTheLowerCasedName)
{
    struct Case {
        const char* name;
        const char* stored;
        uint32_t key;
        const char* why;
    };
    // Each name is checked against the stored lower-cased form, the key, the global id (equal to
    // the key once named) and ComputeResourceKey of the stored form, so folding happens before
    // hashing.
    const Case cases[] = {
        {"abc", "abc", 0x352441C2u, "plain lower case"},
        {"ABC", "abc", 0x352441C2u, "A-Z folded before the key"},
        {"Textures\\Car.DDS", "textures\\car.dds", 0xEEAA3345u, "the backslash is kept"},
        {"textures/car.dds", "textures/car.dds", 0xCC75A536u, "a slash is another byte"},
        {"The Quick Brown Fox Jumps Over The Lazy Dog", "the quick brown fox jumps over the lazy dog", 0xCE0C5114u,
         "a longer name"},
        {"", "", 0u, "an empty name has no key"},
    };
    for (const Case& c : cases) {
        cFileResource resource;
        resource.SetName(c.name);
        EXPECT_STREQ(resource.GetName().CStr(), c.stored) << c.why;
        EXPECT_EQ(resource.GetKey(), c.key) << c.why;
        EXPECT_EQ(resource.GetGlobalID(), c.key) << c.why;
        EXPECT_EQ(cResource::ComputeResourceKey(c.stored), c.key) << c.why;
        // An empty name gives key 0, which is not filed, so the name table must answer null rather
        // than this resource.
        EXPECT_EQ(m_globals.FindInNames(c.key), c.key != 0 ? &resource : nullptr) << c.why;
    }
}

TEST_F(Resources, RenamingAndDestroyingTakeTheOldKeyOutOfTheNameTable)
{
    const uint32_t abc = cResource::ComputeResourceKey("abc");
    const uint32_t other = cResource::ComputeResourceKey("other");
    {
        cFileResource first;
        cFileResource second;
        first.SetName("abc");
        second.SetName("ABC");
        EXPECT_EQ(m_globals.FindInNames(abc), &first) << "two of one name: the first filed is found";
        first.SetName("other");
        EXPECT_EQ(m_globals.FindInNames(other), &first);
        // This only asks that first has left the old key; whether second then answers for it is
        // not pinned down.
        EXPECT_NE(m_globals.FindInNames(abc), &first) << "the old key left with the rename";
    }
    EXPECT_EQ(m_globals.FindInNames(abc), nullptr) << "destroyed resources leave no entry";
    EXPECT_EQ(m_globals.FindInNames(other), nullptr);
}

// A stored resource may carry a GlobalID other than its name's key after its Name: the name
// table entry filed under the key must leave with the id, or it outlives the resource.
TEST_F(Resources, AnIdSetAfterTheNameTakesTheNameKeyOutOfTheNameTable)
{
    const uint32_t key = cResource::ComputeResourceKey("sound/sfx/smpdesc.smpdesc");
    {
        cFileResource resource;
        resource.SetName("sound/sfx/smpdesc.smpdesc");
        // After this the resource is found only under the explicit id, in the objects table.
        resource.SetGlobalID(0x2C553AEAu);
        EXPECT_EQ(m_globals.FindInNames(key), nullptr) << "the key no longer names this resource";
        EXPECT_EQ(m_globals.FindInObjects(0x2C553AEAu), &resource);
    }
    EXPECT_EQ(m_globals.FindInNames(key), nullptr) << "a destroyed resource leaves no entry";
    EXPECT_EQ(m_globals.FindInObjects(0x2C553AEAu), nullptr);
}

TEST_F(Resources, AResourceWithoutNameGetsAGeneratedIdThatARenameTakesOut)
{
    // The global manager is initialised before the resource, whose Init gives it a nonzero
    // generated id while it has no name.
    m_globals.Init();
    cFileResource resource;
    resource.Init();
    const uint32_t generated = resource.GetGlobalID();
    ASSERT_NE(generated, 0u);
    EXPECT_EQ(m_globals.FindInObjects(generated), &resource);
    resource.SetName("named");
    EXPECT_EQ(m_globals.FindInObjects(generated), nullptr) << "no entry may outlive the id it was filed under";
    EXPECT_EQ(resource.GetGlobalID(), cResource::ComputeResourceKey("named"));
}

TEST_F(Resources, LocalizedNamesInsertTheRunningCodesTheResourceAsksFor)
{
    struct Case {
        const char* name;
        uint32_t flags;
        cRunningLocale locale;
        const char* expected;
        const char* why;
    };
    // The locale's first field picks the platform code and the second the language code; zero
    // gives none. Codes go in language first, before the last dot of the whole name, else at its
    // end. For example, "a.b/c" with platform 1 becomes "a_pc.b/c", because the folder's dot is
    // the last one.
    const Case cases[] = {
        {"a/b.c", kResourceLanguageDependent | kResourcePlatformDependent, {1, 1}, "a/b_en_pc.c", "both codes"},
        {"Sound/Voice", kResourceLanguageDependent, {1, 2}, "sound/voice_fr", "no extension: appended"},
        {"ui/menu.dds", kResourcePlatformDependent, {2, 1}, "ui/menu_xbox.dds", "platform only"},
        {"ui/menu.dds", 0, {1, 1}, "ui/menu.dds", "no flag, no code"},
        {"", kResourceLanguageDependent | kResourcePlatformDependent, {1, 1}, "_en_pc", "an empty name"},
        {"a.b/c", kResourcePlatformDependent, {1, 0}, "a_pc.b/c", "the last dot counts across folders"},
        {"x.y", kResourceLanguageDependent | kResourcePlatformDependent, {0, 0}, "x.y", "no running locale"},
    };
    for (const Case& c : cases) {
        // This is global state, set before the resource is made; TearDown clears it.
        g_runningLocale = c.locale;
        cFileResource resource;
        resource.SetName(c.name);
        resource.SetFlags(c.flags);
        EXPECT_STREQ(resource.GetLocalizedName().CStr(), c.expected) << c.why;
    }
}

TEST_F(Resources, LookupsByNameAndByPath)
{
    cResourceManager& manager = Manager();
    cResource* backslashed = Enter(manager, "Textures\\Car.DDS");
    cResource* slashed = Enter(manager, "game/Texts.loc");
    struct Case {
        const char* name;
        cResource* byName;
        cResource* byPath;
        cResource* byKeyOrPath;
        const char* why;
    };
    // FindResource compares exact bytes with the stored name. FindResourceByPath lower-cases the
    // query and turns backslashes into slashes, so a name stored with backslashes is never found
    // by path. The static FindResourceByName tries the key of the bytes as given, then the path.
    const Case cases[] = {
        {"textures\\car.dds", backslashed, nullptr, backslashed, "the stored name; its path form differs"},
        {"Textures\\Car.DDS", nullptr, nullptr, nullptr, "no case folding by name or key"},
        {"game/texts.loc", slashed, slashed, slashed, "exact bytes"},
        {"GAME\\TEXTS.LOC", nullptr, slashed, slashed, "the path is folded and its backslashes turned"},
        {"", nullptr, nullptr, nullptr, "an empty name finds nothing"},
        {"missing", nullptr, nullptr, nullptr, "unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager.FindResource(c.name), c.byName) << c.why;
        EXPECT_EQ(manager.FindResourceByPath(c.name), c.byPath) << c.why;
        EXPECT_EQ(cResourceManager::FindResourceByName(c.name), c.byKeyOrPath) << c.why;
    }
}

TEST_F(Resources, ReferenceTextsFindResourcesByKeyThenByPath)
{
    cResource* texts = Enter(Manager(), "game/texts.loc");
    // The first call matches by key on the exact name; the second misses the key and is found
    // through the folded path form.
    EXPECT_EQ(FindResourceNamed(u"FFFFFFFFgame/texts.loc"), texts) << "by key";
    EXPECT_EQ(FindResourceNamed(u"FFFFFFFFGame\\Texts.LOC"), texts) << "by path";
    EXPECT_EQ(FindResourceNamed(u"FFFFFFFFgame/none.loc"), nullptr);
}

TEST_F(Resources, AddingAResourceTwiceKeepsOneEntryOwnedByTheManager)
{
    cResourceManager& manager = Manager();
    cResource* resource = Enter(manager, "once");
    // A repeat add of the same pointer leaves the list at one entry.
    manager.AddResource(resource);
    EXPECT_EQ(manager.GetResources().Count(), 1);
    EXPECT_EQ(resource->RefCount(), -1);
}

TEST_F(Resources, FileSizeIsTheLow32BitsOfTheFileSystemsSize)
{
    const int file = open("exports/big.dat", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    // 5,000,000,000 bytes is above 32 bits, and 5,000,000,000 minus 4,294,967,296 gives the
    // expected 705,032,704.
    ASSERT_EQ(ftruncate(file, 5000000000LL), 0) << "a sparse file takes no room";
    close(file);
    cFileResource big;
    // The mixed-case name is stored as big.dat, the file just written.
    big.SetName("Big.DAT");
    EXPECT_EQ(big.GetFileSize(), 705032704u) << "5,000,000,000 modulo 2^32";
    cFileResource missing;
    missing.SetName("missing.dat");
    EXPECT_EQ(missing.GetFileSize(), 0u);
    cResource plain;
    plain.SetName("big.dat");
    EXPECT_EQ(plain.GetFileSize(), 0u) << "a resource without file";
}

TEST_F(Resources, ResourceEnumerationListsTheResourcesOfItsClass)
{
    // Fill puts a leading nullptr entry with a null object before any resource, so with none
    // entered one item is listed.
    cAttributeEnumResource empty("cFileResource", 0);
    empty.Fill(nullptr);
    ASSERT_EQ(empty.Texts().Count(), 1);
    EXPECT_TRUE(empty.Texts()[0] == cStringW(u"nullptr"));
    EXPECT_EQ(empty.Objects()[0].Get(), nullptr);

    cResource* file = Enter(Manager(), "A.dds");
    Enter(Manager(), "plain", cResource::Class());
    cAttributeEnumResource files("cFileResource", 0);
    files.Fill(nullptr);
    ASSERT_EQ(files.Texts().Count(), 2) << "the plain resource is no file resource";
    EXPECT_TRUE(files.Texts()[1] == cStringW(u"a.dds; a.dds"));
    EXPECT_EQ(files.Objects()[1].Get(), file);

    // An unknown class name falls back to cObject, so both entered resources follow the nullptr
    // entry: three in all.
    cAttributeEnumResource unknown("cNoSuchClass", 0);
    unknown.Fill(nullptr);
    EXPECT_EQ(unknown.Record(), cObject::Class());
    EXPECT_EQ(unknown.Texts().Count(), 3) << "an unknown class lists every resource";
}

}  // namespace
