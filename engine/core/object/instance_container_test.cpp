/*
 * Tests cInstanceContainer in three ways. ContainerOrder builds its own class registry to check
 * which leaf classes get instances and in what order. A table test checks Setup's folder
 * normalisation through BuildFileName. ContainerStream loads the engine's stub-content servers
 * from a hand-built byte stream, including truncated copies, and round-trips SaveValues output
 * back through Load. Objects made in the private registry are cTagged, so an instance order reads
 * as a string such as "SWG".
 */
#include "engine/core/object/instance_container.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/attribute.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An object that remembers which factory made it.
class cTagged : public cObject {
public:
    // Tags joins these characters to show the order in which instances were created.
    char tag = 0;
};

// Each instantiation is a separate factory, so the letters G, S, W and U show which class produced
// an instance.
template <char Tag>
cObject* MakeTagged(int pool)
{
    auto* object = new (pool) cTagged;
    if (object != nullptr) {
        object->tag = Tag;
    }
    return object;
}

// A registry of its own: a base class with a server-name list and classes below it.
class ContainerOrder : public testing::Test {
protected:
    ~ContainerOrder() override
    {
        // Records are destroyed in reverse creation order, so children go before the parents they
        // were made under.
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
            cClassRecord::Destroy(*it);
        }
    }
    cClassRecord* Make(const char* name, const char* parent, cClassRecord::Factory factory = nullptr)
    {
        // Parents are looked up in this fixture's registry, not the global one, so a parent must
        // be made before its children. Every record gets cTagged's size, which matches what
        // MakeTagged allocates.
        cClassRecord* parentRecord = parent != nullptr ? const_cast<cClassRecord*>(m_registry.FindClass(parent)) : nullptr;
        m_records.push_back(cClassRecord::Create(m_registry, name, parentRecord, factory, sizeof(cTagged)));
        return m_records.back();
    }
    // The tags of the instances, in container order.
    static std::string Tags(const cInstanceContainer& container)
    {
        std::string tags;
        for (const cObject* instance : container.Instances) {
            tags += static_cast<const cTagged*>(instance)->tag;
        }
        return tags;
    }

    // cObject
    // +- cServer (list: cSettings, cMissing, cWindows, cGame)
    //    +- cGame           G
    //    +- cNoFactory      (not in the list, no factory)
    //    +- cSettings       (no factory) - cGameSettings   S
    //    +- cWindows        (no factory) - cWindowsLinux   W
    void MakeServers()
    {
        // The attribute is static so it outlives the fixture's records. It is filled only on first
        // use, so repeated tests do not append the names again.
        static cAttributeStringList names(kClassAttrOrderList);
        if (names.Entries().IsEmpty()) {
            for (const char* name : {"cSettings", "cMissing", "cWindows", "cGame"}) {
                names.Add(name);
            }
        }
        Make("cObject", nullptr);
        // The list on cServer ranks its children: cSettings at 0, cMissing 1, cWindows 2, cGame 3.
        // As the first test shows, a leaf takes its parent's place, so cGameSettings sorts where
        // cSettings is.
        Make("cServer", "cObject")->Attributes().Insert(&names);
        Make("cGame", "cServer", &MakeTagged<'G'>);
        Make("cNoFactory", "cServer");
        Make("cSettings", "cServer");
        Make("cGameSettings", "cSettings", &MakeTagged<'S'>);
        Make("cWindows", "cServer");
        Make("cWindowsLinux", "cWindows", &MakeTagged<'W'>);
    }

    cClassRegistry m_registry;
    std::vector<cClassRecord*> m_records;
};

TEST_F(ContainerOrder, LeafClassesAreCreatedInServerOrderEachSubclassAtItsParentsPlace)
{
    MakeServers();
    // Runs after every Make and before the container walks the hierarchy.
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    cInstanceContainer container;
    // With an empty folder Load turns loadValues off, so nothing is read although true is passed,
    // and no files are touched.
    container.Setup(m_registry.FindClass("cServer"), "", "");
    EXPECT_TRUE(container.Load(true, true, nullptr));
    EXPECT_EQ(Tags(container), "SWG") << "settings (position 0), windows (2), game (3); cMissing has no class, "
                                         "cNoFactory makes nothing";
    for (const cObject* instance : container.Instances) {
        EXPECT_EQ(instance->RefCount(), -1) << "the container owns its instances";
    }

    // Load clears first, so the container holds three instances again, not six.
    EXPECT_TRUE(container.Load(true, true, nullptr));
    EXPECT_EQ(Tags(container), "SWG") << "loading again replaces the instances";
}

TEST_F(ContainerOrder, LeafWithFactoryButNoInitOrderStopsALoadThatRequiresOne)
{
    MakeServers();
    // cUnlisted has a factory but no place in cServer's list, which is what a load requiring init
    // order rejects.
    Make("cUnlisted", "cServer", &MakeTagged<'U'>);
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    cInstanceContainer container;
    container.Setup(m_registry.FindClass("cServer"), "", "");

    // The return value is ignored because a rejected order still returns true; only the tags show
    // the effect.
    container.Load(true, false, nullptr);
    EXPECT_EQ(Tags(container), "") << "required: nothing is created";
    container.Load(false, false, nullptr);
    EXPECT_EQ(Tags(container), "SWGU") << "not required: the unlisted class comes last (order 0)";
}

TEST(InstanceContainer, SetupNormalisesTheFolderAndFileNamesDropTheClassPrefix)
{
    struct Case {
        const char* folder;
        const char* extension;
        const char* expected;
        const char* why;
    };
    // The base class passed to Setup plays no part in BuildFileName; each case names
    // cLocalSettings, whose leading 'c' is dropped.
    const Case cases[] = {
        {"sys", ".sc", "sys/localsettings.sc", "the servers' own files"},
        {"Data\\Sys\\", ".SC", "data/sys/localsettings.sc", "backslashes turned, lower-cased, one '/'"},
        {"", ".sc", "localsettings.sc", "an empty folder stays empty"},
    };
    for (const Case& c : cases) {
        cInstanceContainer container;
        container.Setup(cStubContent::Class(), c.folder, c.extension);
        EXPECT_STREQ(container.BuildFileName(cLocalSettings::Class()).Text(), c.expected) << c.why;
    }
}

// A transient server between the two stored ones: it takes nothing from the stream.
class cTransientServer : public cStubContent {
    BRISOLT_CLASS(cTransientServer, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        // Given the expected instance order, this init order sorts the class between
        // cLocalSettings and cGlobalObjectManager, so it sits in the middle of the three.
        static cAttributeInt order(kClassAttrInitOrder, 7996);
        record.Attributes().Insert(&order);
        // LoadInstance returns before touching the stream for this class, and SaveValues writes no
        // record for it.
        record.Attributes().Set(kClassAttrTransient);
    }
};

// Registered globally, so it is created among cStubContent's subclasses in every ContainerStream
// load.
BRISOLT_REGISTER_CLASS(cTransientServer);

// Two server records, each an ignored string and a binary object with its class table: the
// local settings (two values) and the global object manager (its two values in reverse order).
FixtureBytes StubContentBytes()
{
    FixtureBytes bytes;
    bytes.Envelope(0x01);
    // The discarded string. Which object gets filled comes from the container's order, not from
    // this name.
    bytes.String8("cLocalSettings");
    bytes.String8("Int").U16(1).String8("Bool").U16(2).String8("");
    bytes.String8("cLocalSettings").U16(1);
    bytes.String8("LuaStackTrace").U16(1).String8("FullScreen").U16(2).String8("").String8("");
    bytes.U32(0).U16(1).U32(9).U8(1);
    bytes.String8("");
    bytes.String8("Int").U16(7).String8("");
    bytes.String8("cGlobalObjectManager").U16(3);
    bytes.String8("DateID").U16(7).String8("CounterID").U16(7).String8("").String8("");
    bytes.U32(0).U16(3).U32(5000).U32(77);
    return bytes;
}

class ContainerStream : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    bool Load(const FixtureBytes& bytes, std::size_t size)
    {
        // Only `size` bytes are exposed, so passing less than bytes.Size() makes a truncated
        // stream.
        cFixMemoryStream stream(bytes.Data(), size);
        stream.MarkMemberOwned();
        EXPECT_TRUE(stream.Open(StreamRead));
        // A folder is needed, because with an empty one Load would not read values even from a
        // stream.
        m_container.Setup(cStubContent::Class(), "sys", ".sc");
        bool loaded = m_container.Load(true, true, &stream);
        // One more read after the load shows whether the records used up the stream exactly; a
        // count of 1 means bytes were left over.
        m_bytesLeft = stream.Read(1, &m_probe);
        stream.Close();
        return loaded;
    }

    cInstanceContainer m_container;
    std::size_t m_bytesLeft = 0;
    uint8_t m_probe = 0;
};

TEST_F(ContainerStream, StubContentFillsTheStoredServersAndTransientServersReadNothing)
{
    FixtureBytes bytes = StubContentBytes();
    ASSERT_TRUE(Load(bytes, bytes.Size()));
    EXPECT_EQ(m_bytesLeft, 0u) << "the records were read exactly";

    // Three instances: the two stored servers plus cTransientServer, which is created although it
    // reads nothing.
    ASSERT_EQ(m_container.Instances.Count(), 3);
    cLocalSettings* settings = cLocalSettings::Instance();
    // The first instance must be the object the cLocalSettings constructor registered as
    // Instance().
    ASSERT_EQ(m_container.Instances[0], settings);
    EXPECT_EQ(settings->LuaStackTrace, 9);
    EXPECT_TRUE(settings->FullScreen);
    EXPECT_TRUE(settings->StartInEditorMode) << "a key the file leaves out keeps its default";
    EXPECT_TRUE(settings->HasFlags(kObjectFromFile));

    EXPECT_STREQ(m_container.Instances[1]->GetClass()->Name(), "cTransientServer");
    EXPECT_FALSE(m_container.Instances[1]->HasFlags(kObjectFromFile)) << "transient: nothing read";

    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    ASSERT_EQ(m_container.Instances[2], manager);
    EXPECT_EQ(manager->DateID, 5000) << "values are matched by name, not position";
    EXPECT_EQ(manager->CounterID, 77);
}

TEST_F(ContainerStream, TruncatedStubContentFailsTheLoad)
{
    FixtureBytes bytes = StubContentBytes();
    struct Case {
        std::size_t cut;
        const char* why;
    };
    const Case cases[] = {
        {2, "inside the last value"},
        {40, "inside the second record's class table"},
        {bytes.Size() - 8 - 20, "inside the first record"},
        {bytes.Size() - 8, "the envelope alone: no record at all"},
    };
    for (const Case& c : cases) {
        // Each case builds a new stream, and Load clears the earlier instances, so the cases do
        // not affect one another.
        EXPECT_FALSE(Load(bytes, bytes.Size() - c.cut)) << c.why;
    }
}

TEST_F(ContainerStream, SavedValuesLoadBackIntoFreshServers)
{
    cInstanceContainer source;
    source.Setup(cStubContent::Class(), "", "");
    // Creates the servers with their defaults only, so the test can set known values to save.
    source.Load(true, false, nullptr);
    cLocalSettings::Instance()->LuaStackTrace = 3;
    // The mute flag has no public field and is set through the same setter its property uses.
    cLocalSettings::Instance()->SetSoundMuted(true);
    cGlobalObjectManager::Instance()->CounterID = 12;
    cMemoryStream stream;
    stream.MarkMemberOwned();
    ASSERT_TRUE(stream.Open(StreamWrite | StreamBinaryObjects));
    ASSERT_TRUE(source.SaveValues(stream));
    stream.Close();
    // Destroying the source servers means the values checked below can only come from the stream,
    // read into the new instances.
    source.Clear();

    ASSERT_TRUE(stream.Open(StreamRead));
    m_container.Setup(cStubContent::Class(), "sys", ".sc");
    // The read stream is opened without StreamBinaryObjects; the values must still load back.
    ASSERT_TRUE(m_container.Load(true, true, &stream));
    stream.Close();
    EXPECT_EQ(cLocalSettings::Instance()->LuaStackTrace, 3);
    EXPECT_TRUE(cLocalSettings::Instance()->IsSoundMuted());
    EXPECT_EQ(cGlobalObjectManager::Instance()->CounterID, 12);
}

}  // namespace
