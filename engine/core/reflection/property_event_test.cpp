/*
 * Checks cPropertyEvent's class record, flags and attributes, the single zero byte WriteBinary
 * stores before sending code 1, the one code 0 sent when a binary or XML file is read, and code 2
 * sent only to a copy's destination. cEventOwner drives the property directly through a shared
 * static property. cEventHolder is registered and declares Event before Weight, so a loaded Weight
 * of 2 shows the event consumed exactly its own bytes. The fixture finalizes the registry once
 * before any load, and Load copies out the root's recorded codes and weight.
 */
#include "engine/core/reflection/property_event.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/serialization/object_loader.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// No class macro, so it is never loaded from a file; it records each code the property passes in,
// in call order.
class cEventOwner : public cObject {
public:
    void OnEvent(int32_t code) { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// Built once on first use and shared by every test here. The constructor stores
// &cEventOwner::OnEvent cast to a cObject member pointer, so each owner passed to it must be a
// cEventOwner.
const cPropertyEvent& EventProperty()
{
    static const cPropertyEvent property("Event", &cEventOwner::OnEvent);
    return property;
}

// Event, then Weight: what a file holds after the event's reference shows whether it was read
// past whole.
class cEventHolder : public cObject {
    BRISOLT_CLASS(cEventHolder, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Event comes first, so in every stored record Weight's value follows the event's bytes;
        // reading too few or too many of them would move Weight off 2 or fail the load.
        declare.Add<cPropertyEvent>("Event", &cEventHolder::OnEvent);
        declare.Add<cPropertyFloat>("Weight", &cEventHolder::weight);
    }
    void OnEvent(int32_t code) { codes.push_back(code); }

    std::vector<int32_t> codes;
    float weight = 0.0f;
};

}  // namespace

// Without this the loader could not create the cEventHolder that the fixture files name in their
// class tables.
BRISOLT_REGISTER_CLASS(cEventHolder);

namespace {

class PropertyEventFile : public testing::Test {
protected:
    // Loads need a finalized hierarchy; a failure here stops the suite before any case runs.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Loads the bytes as a binary object stream, or as XML; the root's codes and weight, or
    // false when nothing loaded.
    static bool Load(const void* data, size_t size, uint32_t mode, std::vector<int32_t>& codes, float& weight)
    {
        cFixMemoryStream stream(data, size);
        // StreamNoHeader because the fixtures begin directly with their tables or the file
        // element; mode adds StreamBinaryObjects for the binary files and is 0 for XML.
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader | mode));
        cObjectLoader loader;
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        // A null root is how the failing cases show up, and the loader must also report an error
        // then.
        if (root == nullptr) {
            EXPECT_TRUE(loader.HasError());
            return false;
        }
        EXPECT_FALSE(loader.HasError());
        // The root is held by a reference while its fields are copied out, and that reference is
        // dropped afterwards.
        root->AddRef();
        codes = static_cast<cEventHolder*>(root)->codes;
        weight = static_cast<cEventHolder*>(root)->weight;
        root->Release();
        return true;
    }
};

}  // namespace

TEST(PropertyEvent, IsAnObjectKindWithMemberKeepCountAndCopyIntoExistingFlags)
{
    const cPropertyEvent& event = EventProperty();
    EXPECT_EQ(event.GetClass(), cClassRegistry::Global().FindClass("cPropertyEvent"));
    EXPECT_EQ(event.GetClass()->Parent(), cProperty::Class());
    // Exactly kPropertyObject and exactly the three attributes the constructor sets, with no
    // others.
    EXPECT_EQ(event.Flags(), 0x4u);
    EXPECT_EQ(event.Attributes().Mask(), (1ull << 18) | (1ull << 20) | (1ull << 29));
    cEventOwner owner;
    EXPECT_EQ(event.GetObject(&owner, -1), nullptr) << "no value of its own";
}

TEST(PropertyEvent, WritingStoresTheEmptyReferenceThenSendsCode1)
{
    cEventOwner owner;
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    // One zero byte, then kPropertyEventWritten; WriteBinary returns the stream's result.
    EXPECT_TRUE(EventProperty().WriteBinary(&owner, stream));
    stream.Close();
    EXPECT_EQ(stream.GetBytes().GetLength(), 1u);
    EXPECT_EQ(stream.GetBytes().GetData()[0], 0);
    EXPECT_EQ(owner.codes, std::vector<int32_t>{kPropertyEventWritten});
}

// Property types Event (300) and Float (301); cEventHolder (50) with Event and Weight; the root
// record's Event value is the case's, then Weight 2.
TEST_F(PropertyEventFile, BinaryReadSendsCode0ThenReadsOneOwnedReference)
{
    struct Case {
        FixtureBytes event;
        bool loads;
        const char* why;
    };
    // A nested cEventHolder record (class 50) as it follows tags 1 and 2; all of it must be read
    // past without storing anything.
    const FixtureBytes nested = FixtureBytes().U32(0).U16(50).U8(0).U32(0x40A00000);
    const Case cases[] = {
        {FixtureBytes{0}, true, "tag 0: nothing stored"},
        {FixtureBytes().U8(2).Raw(nested.Data(), nested.Size()), true, "tag 2: the record is read past"},
        {FixtureBytes().U8(1).Raw(nested.Data(), nested.Size()), true, "tag 1 reads like 2"},
        {FixtureBytes{3}, false, "tag 3 fails"},
        {FixtureBytes().U8(2).U32(0), false, "record cut short"},
    };
    for (const Case& c : cases) {
        FixtureBytes file;
        file.String8("Event").U16(300).String8("Float").U16(301).U32(0);
        file.String8("cEventHolder").U16(50).String8("Event").U16(300).String8("Weight").U16(301).U32(0).U32(0);
        // Root record: a zero word, class 50, the case's event bytes, then Weight 2.
        file.U32(0).U16(50).Raw(c.event.Data(), c.event.Size()).U32(0x40000000);
        std::vector<int32_t> codes;
        float weight = 0.0f;
        ASSERT_EQ(Load(file.Data(), file.Size(), StreamBinaryObjects, codes, weight), c.loads) << c.why;
        if (c.loads) {
            // Exactly one code 0, whichever tag was stored; reading never sends the written or
            // copied codes.
            EXPECT_EQ(codes, std::vector<int32_t>{kPropertyEventReading}) << c.why;
            // The nested record's own value is never stored, so 2 here proves the reader stopped
            // right after the event's bytes.
            EXPECT_EQ(weight, 2.0f) << c.why << ": the value after the event";
        }
    }
}

TEST_F(PropertyEventFile, XmlElementSendsCode0ThenReadsAnOwnedReference)
{
    struct Case {
        const char* event;
        bool loads;
        const char* why;
    };
    const Case cases[] = {
        {R"(<Event v="0"/>)", true, "the empty reference"},
        {R"(<Event><cEventHolder><Weight v="5"/></cEventHolder></Event>)", true, "an object inside: read past"},
        {R"(<Event v="3"/>)", false, "an owned reference takes no number"},
    };
    for (const Case& c : cases) {
        // The desc block gives the same name-to-id and class layout as the binary files; the
        // case's event element is spliced in before Weight.
        const std::string file = std::string(R"(<file><desc><properties><Event v="1"/><Float v="2"/></properties>
          <classes><cEventHolder><Event v="1"/><Weight v="2"/></cEventHolder></classes></desc>
          <cEventHolder>)") + c.event + R"(<Weight v="2"/></cEventHolder></file>)";
        std::vector<int32_t> codes;
        float weight = 0.0f;
        ASSERT_EQ(Load(file.data(), file.size(), 0, codes, weight), c.loads) << c.why;
        if (c.loads) {
            EXPECT_EQ(codes, std::vector<int32_t>{kPropertyEventReading}) << c.why;
            // The inner cEventHolder's Weight 5 is read past, so the root keeps its own 2.
            EXPECT_EQ(weight, 2.0f) << c.why;
        }
    }
}

TEST(PropertyEvent, CopySendsCode2ToTheDestinationOnly)
{
    cEventOwner source;
    cEventOwner destination;
    cObjectCopy context(0);
    // Copy only notifies; the source gets no code.
    EventProperty().Copy(&source, &destination, context, 0);
    EXPECT_TRUE(source.codes.empty());
    EXPECT_EQ(destination.codes, std::vector<int32_t>{kPropertyEventCopied});
}
