#include "engine/core/reflection/property_event.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/class_registry.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class cEventOwner : public cObject {
public:
    void OnEvent(int32_t code) { codes.push_back(code); }
    std::vector<int32_t> codes;
};

const cPropertyEvent& EventProperty()
{
    static const cPropertyEvent property("Event", &cEventOwner::OnEvent);
    return property;
}

}  // namespace

TEST(PropertyEvent, IsAnObjectKindWithMemberKeepCountAndCopyIntoExistingFlags)
{
    const cPropertyEvent& event = EventProperty();
    EXPECT_EQ(event.GetClass(), cClassRegistry::Global().FindClass("cPropertyEvent"));
    EXPECT_EQ(event.GetClass()->Parent(), cProperty::Class());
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
    EXPECT_TRUE(EventProperty().WriteBinary(&owner, stream));
    stream.Close();
    EXPECT_EQ(stream.GetBytes().GetLength(), 1u);
    EXPECT_EQ(stream.GetBytes().GetData()[0], 0);
    EXPECT_EQ(owner.codes, std::vector<int32_t>{kPropertyEventWritten});
}

TEST(PropertyEvent, ReadingSendsCode0ThenReadsTheEmptyReference)
{
    struct Case {
        FixtureBytes bytes;
        bool read;
        const char* why;
    };
    const Case cases[] = {
        {FixtureBytes{0x00, 0x77}, true, "tag 0: nothing stored, one byte consumed"},
        {FixtureBytes(), false, "no tag"},
        {FixtureBytes{0x02}, false, "an object record needs the object loader"},
    };
    for (const Case& c : cases) {
        cEventOwner owner;
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_EQ(EventProperty().ReadBinary(&owner, stream), c.read) << c.why;
        EXPECT_EQ(owner.codes, std::vector<int32_t>{kPropertyEventReading}) << c.why << ": sent before reading";
    }
}

TEST(PropertyEvent, CopySendsCode2ToTheDestinationOnly)
{
    cEventOwner source;
    cEventOwner destination;
    cObjectCopy context(0);
    EventProperty().Copy(&source, &destination, context, 0);
    EXPECT_TRUE(source.codes.empty());
    EXPECT_EQ(destination.codes, std::vector<int32_t>{kPropertyEventCopied});
}
