/*
 * Checks the class-reference properties against an owner that holds one class pointer and an array
 * of them, with cNamedObject and cObject as sample classes. cFileClasses translates ids from a
 * fixed map as a loader's table would, and cCollectedClasses records entered names in call order.
 * Together they let reading, writing and class collection run on plain memory streams.
 */
#include "engine/core/reflection/property_class.h"
#include "engine/core/reflection/property_class_array.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class cClassOwner : public cObject {
public:
    const cClassRecord* GetCompanion() const { return companion; }
    void SetCompanion(const cClassRecord* cls)
    {
        companion = cls;
        // Counts setter stores, so a test can check that a getter-and-setter location is written
        // once.
        ++companionSets;
    }

    const cClassRecord* companion = nullptr;
    int32_t companionSets = 0;
    cArray<const cClassRecord*> classes;
};

// Joins each element's text with " | "; an empty array gives empty text.
std::string Elements(const cProperty& property, const cObject& owner)
{
    std::string text;
    for (int32_t i = 0; i < property.GetCount(&owner); ++i) {
        text += (i > 0 ? " | " : "") + Narrow(property.ToString(&owner, i));
    }
    return text;
}

// A file's class table: stored ids to classes; 0 is no class; other ids fail.
class cFileClasses : public cClassIdTranslator {
public:
    cFileClasses(std::map<uint32_t, const cClassRecord*> ids) : m_ids(std::move(ids)) {}
    // Id 0 always succeeds with null, following the translator rule. An unmapped id fails with cls
    // already set to null.
    bool TranslateClassId(uint32_t id, const cClassRecord*& cls) override
    {
        cls = nullptr;
        if (id == 0) {
            return true;
        }
        auto found = m_ids.find(id);
        if (found == m_ids.end()) {
            return false;
        }
        cls = found->second;
        return true;
    }

private:
    std::map<uint32_t, const cClassRecord*> m_ids;
};

class cCollectedClasses : public cClassCollector {
public:
    void CollectClass(const cClassRecord* cls) override { names.push_back(cls->Name()); }
    std::vector<std::string> names;
};

class PropertyClassTest : public testing::Test {
protected:
    // Finalizes the registry's hierarchy before any test body reads class indices.
    PropertyClassTest() { cClassRegistry::Global().FinalizeHierarchy(); }

    const cClassRecord* named = cNamedObject::Class();
    const cClassRecord* object = cObject::Class();
    // These are the class numbers the properties write: the record's index cut to 16 bits, as
    // StoredClassNumber does.
    uint16_t NamedId() const { return static_cast<uint16_t>(named->Index()); }
    uint16_t ObjectId() const { return static_cast<uint16_t>(object->Index()); }
};

}  // namespace

TEST_F(PropertyClassTest, KindsAreRegisteredUnderPropertyWithTheClassFlag)
{
    const cPropertyClass companion("Companion", &cClassOwner::companion);
    const cPropertyClassArray classes("Classes", &cClassOwner::classes);
    EXPECT_EQ(companion.GetClass(), cClassRegistry::Global().FindClass("cPropertyClass"));
    EXPECT_EQ(classes.GetClass(), cClassRegistry::Global().FindClass("cPropertyClassArray"));
    for (const cProperty* property : {static_cast<const cProperty*>(&companion), static_cast<const cProperty*>(&classes)}) {
        EXPECT_EQ(property->GetClass()->Parent(), cProperty::Class());
        EXPECT_FALSE(property->GetClass()->HasFactory());
    }
    // 0x8 is the class flag; the array adds the elements flag 0x10, which gives 0x18.
    EXPECT_EQ(companion.Flags(), 0x8u);
    EXPECT_EQ(classes.Flags(), 0x18u);
}

TEST_F(PropertyClassTest, TextNamesTheClassOrCUnknown)
{
    struct Case {
        const char16_t* text;
        const cClassRecord* stored;
        const char* written;
        const char* why;
    };
    // Each case starts from cObject, so a parse to null is visible. The text must be a registered
    // name exactly.
    const Case cases[] = {
        {u"cNamedObject", named, "cNamedObject", "a registered name"},
        {u"cNoSuchClass", nullptr, "cUnknown", "an unknown name gives null"},
        {u"", nullptr, "cUnknown", "empty text gives null"},
        {u"cNamedObject ", nullptr, "cUnknown", "names match exactly"},
        {u"cUnknown", nullptr, "cUnknown", "the text of null reads back as null"},
    };
    for (const Case& c : cases) {
        cClassOwner owner;
        owner.companion = object;
        const cPropertyClass companion("Companion", &cClassOwner::companion);
        companion.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(owner.companion, c.stored) << c.why;
        EXPECT_EQ(Narrow(companion.ToString(&owner, -1)), c.written) << c.why;
        cNoObjects none;
        // A single class value's checksum is the plain hash of its text, with no count folded in.
        EXPECT_EQ(companion.Checksum(&owner, none), cStringW(companion.ToString(&owner, -1)).Hash()) << c.why;
    }
}

TEST_F(PropertyClassTest, ClassIsStoredAsItsNumberInSixteenBits)
{
    struct Case {
        const cClassRecord* value;
        FixtureBytes bytes;
        const char* why;
    };
    const Case cases[] = {
        {named, FixtureBytes().U16(NamedId()), "the class number"},
        {nullptr, FixtureBytes().U16(0), "null is 0"},
    };
    // The table maps the named class's own number back to it. Null round-trips through id 0
    // without any entry.
    cFileClasses file({{NamedId(), named}});
    for (const Case& c : cases) {
        cClassOwner owner;
        owner.companion = c.value;
        const cPropertyClass companion("Companion", &cClassOwner::companion);
        EXPECT_EQ(Written(companion, owner), c.bytes.Bytes()) << c.why;

        cClassOwner back;
        // back starts from cObject, so each read is seen to replace it.
        back.companion = object;
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(companion.ReadBinary(&back, stream, file)) << c.why;
        EXPECT_EQ(back.companion, c.value) << c.why;
    }
}

TEST_F(PropertyClassTest, UnreadableOrUntranslatableClassFailsAndLeavesTheValue)
{
    struct Case {
        FixtureBytes bytes;
        const char* why;
    };
    // An empty stream, one byte of a two-byte id, and an id missing from the table all fail before
    // the owner is written.
    const Case cases[] = {
        {FixtureBytes(), "no id"},
        {FixtureBytes{0x00}, "half an id"},
        {FixtureBytes().U16(0x7777), "an id the file's table does not know"},
    };
    cFileClasses file({{1, named}});
    for (const Case& c : cases) {
        cClassOwner owner;
        owner.companion = object;
        const cPropertyClass companion("Companion", &cClassOwner::companion);
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_FALSE(companion.ReadBinary(&owner, stream, file)) << c.why;
        EXPECT_EQ(owner.companion, object) << c.why;
    }
}

TEST_F(PropertyClassTest, ClassesAreCopiedAndEnteredInTheFilesTable)
{
    cClassOwner source;
    cClassOwner destination;
    source.companion = named;
    source.classes.PushBack(object);
    // A null element copies as null and writes its text as "cUnknown".
    source.classes.PushBack(nullptr);
    source.classes.PushBack(named);
    const cPropertyClass companion("Companion", &cClassOwner::companion);
    const cPropertyClassArray classes("Classes", &cClassOwner::classes);
    cObjectCopy context(0);
    companion.Copy(&source, &destination, context, 0);
    classes.Copy(&source, &destination, context, 0);
    EXPECT_EQ(destination.companion, named);
    EXPECT_EQ(Elements(classes, destination), "cObject | cUnknown | cNamedObject");

    cCollectedClasses collected;
    companion.EnterClasses(&source, collected);
    classes.EnterClasses(&source, collected);
    const cClassOwner empty;
    // An owner with no companion enters nothing.
    companion.EnterClasses(&empty, collected);
    EXPECT_EQ(collected.names, (std::vector<std::string>{"cNamedObject", "cObject", "cNamedObject"}))
        << "null classes are not entered";
}

TEST_F(PropertyClassTest, ArrayElementsAreInsertedReplacedAndRemovedByName)
{
    cClassOwner owner;
    const cPropertyClassArray classes("Classes", &cClassOwner::classes);
    // Index -1 appends. Starting from an empty array, the first insert grows the capacity by
    // kGrowth to 4.
    classes.InsertFromString(&owner, -1, cStringW(u"cObject"));
    EXPECT_EQ(owner.classes.Capacity(), 4) << "a full array grows by 4";
    classes.InsertFromString(&owner, 0, cStringW(u"cNamedObject"));
    // Index 9 is past the end, so it appends; the unknown name stores null.
    classes.InsertFromString(&owner, 9, cStringW(u"cNoSuchClass"));
    EXPECT_EQ(Elements(classes, owner), "cNamedObject | cObject | cUnknown") << "0 inserts first, 9 appends";
    classes.FromString(&owner, 2, cStringW(u"cObject"));
    // FromString replaces only existing elements. Index 3 equals the count, so nothing happens.
    classes.FromString(&owner, 3, cStringW(u"cObject"));
    EXPECT_EQ(Elements(classes, owner), "cNamedObject | cObject | cObject") << "3 is outside: nothing";
    classes.RemoveAt(&owner, 0);
    EXPECT_EQ(Elements(classes, owner), "cObject | cObject");
    // Two elements plus three appends make five. The fourth fills capacity 4, and the fifth grows
    // it by 4 to 8.
    classes.InsertFromString(&owner, -1, cStringW(u"cObject"));
    classes.InsertFromString(&owner, -1, cStringW(u"cObject"));
    classes.InsertFromString(&owner, -1, cStringW(u"cObject"));
    EXPECT_EQ(classes.GetCapacity(&owner), 8);
    classes.Clear(&owner);
    EXPECT_EQ(classes.GetCount(&owner), 0);

    cNoObjects none;
    classes.InsertFromString(&owner, -1, cStringW(u"cNoSuchClass"));
    // The array checksum folds the seed with the count 1, then the hash of "cUnknown" for the null
    // element.
    EXPECT_EQ(classes.Checksum(&owner, none), FoldChecksum(FoldChecksum(kChecksumSeed, 1), cStringW(u"cUnknown").Hash()));
}

TEST_F(PropertyClassTest, ArrayIsACountAndSixteenBitClassNumbers)
{
    // Layout: a 32-bit element count, then one 16-bit class number per element. The trailing word
    // checks how much was consumed.
    const FixtureBytes file = FixtureBytes().U32(3).U16(ObjectId()).U16(0).U16(NamedId()).U32(0xCAFEF00D);
    cFileClasses classTable({{ObjectId(), object}, {NamedId(), named}});
    cClassOwner owner;
    // The owner's existing element is replaced by the read, not kept.
    owner.classes.PushBack(named);
    const cPropertyClassArray classes("Classes", &cClassOwner::classes);
    cFixMemoryStream stream(file.Data(), file.Size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    EXPECT_TRUE(classes.ReadBinary(&owner, stream, classTable));
    EXPECT_EQ(Elements(classes, owner), "cObject | cUnknown | cNamedObject") << "a null element is stored as 0";
    uint32_t next = 0;
    EXPECT_TRUE(stream.ReadU32(next));
    EXPECT_EQ(next, 0xCAFEF00Du) << "exactly the array's bytes are consumed";
    // Writing the read array gives back the same bytes, without the trailing word.
    EXPECT_EQ(Written(classes, owner), std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end() - 4));
}

TEST_F(PropertyClassTest, ArrayReadKeepsTheCountOrStopsAtBadInput)
{
    struct Case {
        FixtureBytes bytes;
        bool keepCount;
        bool read;
        const char* elements;
        const char* why;
    };
    // With kPropAttrKeepArrayCount the owner's two elements stay counted: a longer stored array is
    // cut, and a shorter one fills from the start and keeps the rest. Without it, elements read
    // before an unknown or cut id stay, and the read gives false. A count of 0x7FFFFFFF followed
    // by one id grows the capacity no further than the data allows, and a cut count leaves the
    // array as it was.
    const Case cases[] = {
        {FixtureBytes().U32(3).U16(1).U16(2).U16(1), true, true, "cObject | cNamedObject", "kept count: the third dropped"},
        {FixtureBytes().U32(1).U16(2), true, true, "cNamedObject | cObject", "kept count: the second stays"},
        {FixtureBytes().U32(3).U16(1).U16(9).U16(1), false, false, "cObject", "an unknown id stops the read"},
        {FixtureBytes().U32(3).U16(2).U8(0), false, false, "cNamedObject", "a cut id stops the read"},
        {FixtureBytes().U32(0x7FFFFFFF).U16(1), false, false, "cObject", "a hostile count reserves what arrived"},
        {FixtureBytes{0, 0}, false, false, "cObject | cObject", "a cut count leaves the array"},
    };
    for (const Case& c : cases) {
        cFileClasses classTable({{1, object}, {2, named}});
        cClassOwner owner;
        owner.classes.PushBack(object);
        owner.classes.PushBack(object);
        cPropertyClassArray classes("Classes", &cClassOwner::classes);
        if (c.keepCount) {
            classes.Attributes().Set(kPropAttrKeepArrayCount);
        }
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_EQ(classes.ReadBinary(&owner, stream, classTable), c.read) << c.why;
        EXPECT_EQ(Elements(classes, owner), c.elements) << c.why;
        // The capacity stays within 4 in every case, the 0x7FFFFFFF count included.
        EXPECT_LE(owner.classes.Capacity(), 4) << c.why;
    }
}

TEST_F(PropertyClassTest, ArrayCopyWithAttribute29FillsOnlyTheExistingElements)
{
    cClassOwner source;
    source.classes.PushBack(named);
    source.classes.PushBack(named);
    source.classes.PushBack(named);
    cClassOwner destination;
    destination.classes.PushBack(object);
    destination.classes.PushBack(object);
    cPropertyClassArray classes("Classes", &cClassOwner::classes);
    // Copy-into-existing fills only the destination's two elements and leaves its count unchanged.
    classes.Attributes().Set(kPropAttrCopyIntoExisting);
    cObjectCopy context(0);
    classes.Copy(&source, &destination, context, 0);
    EXPECT_EQ(Elements(classes, destination), "cNamedObject | cNamedObject");
}

TEST(PropertyClass, GetterAndSetterTakeTheClassPointerByValue)
{
    // A getter-and-setter location, with the class pointer passed by value in both directions.
    const cPropertyClass property("Companion", &cClassOwner::GetCompanion, &cClassOwner::SetCompanion);
    cClassOwner owner;
    property.FromString(&owner, -1, cStringW(u"cNamedObject"));

    EXPECT_EQ(owner.companion, cNamedObject::Class()) << "the setter stores the parsed class";
    EXPECT_EQ(owner.companionSets, 1) << "one store through the setter";
    EXPECT_EQ(Narrow(property.ToString(&owner, -1)), "cNamedObject") << "the getter reads it back";
}
