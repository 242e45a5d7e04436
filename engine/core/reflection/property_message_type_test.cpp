/*
 * Tests the message-key property with a fixture owner, a stub class table and a collector that
 * records class names. It checks registration and flags, and parsing and writing text. It also
 * checks the exact bytes written and the outcome of reading good, untranslatable and truncated
 * data, then copying and class entering. Read and parse cases start the owner at {42, 42}, so a
 * field that is left unwritten shows up as 42.
 */
#include "engine/core/reflection/property_message_type.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/class_registry.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cMessageOwner : public cObject {
public:
    // Starts as no class with code -1.
    cMessageType message{-1, -1};
};

// A file whose class table holds cNamedObject as id 5.
class cFileClasses : public cClassIdTranslator {
public:
    bool TranslateClassId(uint32_t id, const cClassRecord*& cls) override
    {
        cls = id == 5 ? cNamedObject::Class() : nullptr;
        return id == 0 || id == 5;
    }
};

class cCollectedClasses : public cClassCollector {
public:
    // Names are recorded in call order, so the test can check both which classes were entered and
    // how many times.
    void CollectClass(const cClassRecord* cls) override { names.push_back(cls->Name()); }
    std::vector<std::string> names;
};

class PropertyMessageTypeTest : public testing::Test {
protected:
    // Finalises the global registry's hierarchy before each test body runs.
    PropertyMessageTypeTest() { cClassRegistry::Global().FinalizeHierarchy(); }

    // The running index of cNamedObject: the key stores it, and ToString maps it back to the class
    // name.
    const int32_t named = cNamedObject::Class()->Index();
    const cPropertyMessageType property{"Message", &cMessageOwner::message};
};

}  // namespace

TEST_F(PropertyMessageTypeTest, KindAndEnumerationAreRegistered)
{
    EXPECT_EQ(property.GetClass(), cClassRegistry::Global().FindClass("cPropertyMessageType"));
    EXPECT_EQ(property.GetClass()->Parent(), cProperty::Class());
    EXPECT_EQ(property.Flags(), 0x8u);
    const cClassRecord* enumeration = cClassRegistry::Global().FindClass("cEnumMessageTypes");
    ASSERT_NE(enumeration, nullptr);
    EXPECT_EQ(enumeration->Parent(), cAttributeEnumItem::Class());
    EXPECT_FALSE(enumeration->HasFactory());
    cEnumMessageTypes types;
    types.Fill(nullptr);
    EXPECT_EQ(types.ValueTexts().Count(), 0) << "it lists no values";
}

TEST_F(PropertyMessageTypeTest, TextIsClassNameColonCode)
{
    struct Case {
        const char16_t* text;
        int32_t classIndex;
        int32_t code;
        const char* written;
        const char* why;
    };
    const Case cases[] = {
        {u"cNamedObject:3", named, 3, "cNamedObject:3", "class and code"},
        {u"cNamedObject", named, -1, "cNamedObject:-1", "no colon: the code is -1"},
        {u"cNoSuchClass:5", -1, 5, "cUnknown:5", "an unknown class is -1, the code stays"},
        {u"cNamedObject:", named, 0, "cNamedObject:0", "nothing after the colon: code 0"},
        {u"", -1, -1, "cUnknown:-1", "empty text: no class, code -1"},
        {u":7", -1, 7, "cUnknown:7", "an empty class name"},
        {u"cNamedObject:012:4", named, 12, "cNamedObject:12", "split at the first colon; base 10"},
        {u"cNamedObject:-99999999999", named, INT32_MIN, "cNamedObject:-2147483648", "the code saturates"},
    };
    for (const Case& c : cases) {
        cMessageOwner owner;
        // Both fields start at 42, so each row proves that FromString wrote the class and the
        // code, not only one of them.
        owner.message = {42, 42};
        property.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(owner.message.a, c.classIndex) << c.why;
        EXPECT_EQ(owner.message.b, c.code) << c.why;
        EXPECT_EQ(Narrow(property.ToString(&owner, -1)), c.written) << c.why;
    }
}

TEST_F(PropertyMessageTypeTest, KeyIsTwoBigEndianWordsAndReadsThroughTheFilesClasses)
{
    struct Case {
        cMessageType stored;
        FixtureBytes file;
        cMessageType read;
        const char* why;
    };
    // Written output is compared with fixtures built as big-endian 32-bit words. The second row
    // stores cNamedObject's running index, which the stub table would not translate back on
    // reading.
    const Case cases[] = {
        {{-1, 5}, FixtureBytes().U32(0xFFFFFFFF).U32(5), {-1, 5}, "no class is written as 0xFFFFFFFF"},
        {{named, -2}, FixtureBytes().U32(static_cast<uint32_t>(named)).U32(0xFFFFFFFE), {-1, -2},
         "the running number is written; the file's table does not know it"},
    };
    for (const Case& c : cases) {
        cMessageOwner owner;
        owner.message = c.stored;
        EXPECT_EQ(Written(property, owner), c.file.Bytes()) << c.why;
    }

    struct ReadCase {
        FixtureBytes file;
        bool read;
        cMessageType key;
        const char* why;
    };
    // 0x10000 is one past 0xFFFF, so it never reaches the stub table. Id 6 reaches the table and
    // fails. The two cut rows end the stream before a 32-bit word is complete.
    const ReadCase reads[] = {
        {FixtureBytes().U32(5).U32(3), true, {named, 3}, "id 5 of the file's table"},
        {FixtureBytes().U32(0).U32(3), true, {-1, 3}, "id 0 is no class"},
        {FixtureBytes().U32(0x10000).U32(3), true, {-1, 3}, "above 0xFFFF is no class, untranslated"},
        {FixtureBytes().U32(6).U32(3), false, {42, 42}, "an id the table cannot translate"},
        {FixtureBytes().U32(5).U16(3), false, {42, 42}, "a cut code"},
        {FixtureBytes().U16(5), false, {42, 42}, "a cut class id"},
    };
    for (const ReadCase& c : reads) {
        cMessageOwner owner;
        owner.message = {42, 42};
        cFileClasses classes;
        cFixMemoryStream stream(c.file.Data(), c.file.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_EQ(property.ReadBinary(&owner, stream, classes), c.read) << c.why;
        EXPECT_EQ(owner.message.a, c.key.a) << c.why;
        EXPECT_EQ(owner.message.b, c.key.b) << c.why;
    }
}

TEST_F(PropertyMessageTypeTest, CopyTakesBothWordsAndTheClassIsEntered)
{
    cMessageOwner source;
    cMessageOwner destination;
    source.message = {named, 9};
    cObjectCopy context(0);
    // Copy ignores the context and the pool and sets both words of the key directly.
    property.Copy(&source, &destination, context, 0);
    EXPECT_EQ(destination.message.a, named);
    EXPECT_EQ(destination.message.b, 9);

    cCollectedClasses collected;
    // EnterClasses is called twice on one collector. Only the call with a real class adds a name,
    // so the list holds exactly one entry.
    property.EnterClasses(&source, collected);
    source.message = {-1, 9};
    property.EnterClasses(&source, collected);
    EXPECT_EQ(collected.names, std::vector<std::string>{"cNamedObject"}) << "no class, nothing entered";
}
