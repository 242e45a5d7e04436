/*
 * Exercises cPropertyGPtr and cPropertyGPtrArray through a registered test class whose properties
 * cover a relinking pair, a plain pointer, a resource pair, an id array and a resource array. The
 * GlobalReferences fixture creates a manager holding one global object and one resource, so text,
 * display, binary and Init paths can resolve ids against known targets. Properties are fetched
 * from the class record by name, as the engine's own code would find them, and each case checks
 * both the stored value and what reads back.
 */
#include "engine/core/reflection/property_global_ptr.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr_array.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cTestReferrer : public cObject {
    BRISOLT_CLASS(cTestReferrer, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Target is a pair with kPropAttrRelinkAtInit, so before Init it keeps only ids.
        declare.Add<cPropertyGPtr>("Target", &cTestReferrer::target).Flag(kPropAttrRelinkAtInit);
        declare.Add<cPropertyGPtr>("Plain", &cTestReferrer::plain);
        declare.Add<cPropertyGPtr>("Texture", &cTestReferrer::texture).Flag(kPropAttrResourceByName);
        declare.Add<cPropertyGPtrArray>("Ids", &cTestReferrer::ids);
        // Resource array that keeps its count on binary read and skips null inserts.
        declare.Add<cPropertyGPtrArray>("Textures", &cTestReferrer::textures)
            .Flag(kPropAttrResourceByName)
            .Flag(kPropAttrKeepArrayCount)
            .Flag(kPropAttrIgnoreNullInsert);
    }

    // Dereferences the lookup result, so the name must be one of those declared above.
    const cProperty& Record(const char* name) const { return *GetClass()->Properties().FindProperty(name); }

    cGlobalRef target;
    cGlobalObject* plain = nullptr;
    cGlobalRef texture;
    cArray<uint32_t> ids;
    cArray<uint32_t> textures;
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestReferrer);

namespace {

cStringW Wide(const char16_t* text)
{
    return cStringW(text);
}

// A global object with id 77 named "car" and a resource "tex/a.dds" entered under the CRC-32 of
// its name.
class GlobalReferences : public ::testing::Test {
protected:
    GlobalReferences()
    {
        // The class hierarchy is finalised first, so that Record can find the declared properties.
        cClassRegistry::Global().FinalizeHierarchy();
        car.SetName("car");
        car.SetGlobalID(77);
        texture.SetName("tex/a.dds");
        // The resource gets no global id, only an entry under the key of its name.
        textureKey = ResourceNameKey(texture.GetName());
        manager.AddName(textureKey, &texture);
    }
    ~GlobalReferences() override
    {
        // Removes the entry so the next fixture can register it again. The arrays are cleared here
        // rather than left to owner's destructor.
        manager.RemoveName(textureKey, &texture);
        owner.ids.Clear();
        owner.textures.Clear();
    }

    cGlobalObjectManager manager;
    cGlobalObject car;
    cGlobalObjectID texture;
    uint32_t textureKey = 0;
    cTestReferrer owner;
};

TEST_F(GlobalReferences, ResourceKeyIsTheCrc32OfTheName)
{
    EXPECT_EQ(textureKey, 0x99CC6A2Eu) << "zlib CRC-32 of \"tex/a.dds\" from 0";
}

TEST_F(GlobalReferences, TextNamesResourcesAndWritesOtherTargetsById)
{
    owner.Record("Plain").SetObject(&owner, -1, &car);
    owner.Record("Texture").SetObject(&owner, -1, &texture);
    // The pair takes the resource's global id, which is 0 here, not its name key.
    EXPECT_EQ(owner.texture.id, 0u) << "the resource's global id, not its key";
    struct {
        const char* property;
        std::string text;
        std::string display;
    } const cases[] = {
        {"Plain", "77", "car {77}"},
        {"Texture", "FFFFFFFFtex/a.dds", "tex/a.dds {0}"},
        {"Target", "0", "nullptr {0}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Narrow(owner.Record(c.property).ToString(&owner, -1)), c.text) << c.property;
        EXPECT_EQ(Narrow(owner.Record(c.property).ToDisplayString(&owner, -1)), c.display) << c.property;
    }
}

TEST_F(GlobalReferences, ParsedTextFindsItsTarget)
{
    struct {
        const char* property;
        const char16_t* text;
        cGlobalObject* expected;
        uint32_t id;
        const char* why;
    } const cases[] = {
        {"Target", u"77", &car, 77, "a base-10 id"},
        {"Target", u"7", nullptr, 7, "a pair keeps an id that finds nothing"},
        {"Target", u"", nullptr, 0, "empty text is id 0"},
        {"Texture", u"FFFFFFFFtex/a.dds", &texture, 0, "a resource by name"},
        {"Texture", u"FFFFFFFFtex/b.dds", nullptr, 0, "an unknown name"},
    };
    // Marks the owner initialised so Target is no longer early and its ids resolve immediately.
    owner.SetFlags(kObjectInitialised);
    for (const auto& c : cases) {
        const cProperty& record = owner.Record(c.property);
        record.FromString(&owner, -1, Wide(c.text));
        EXPECT_EQ(record.GetObject(&owner, -1), c.expected) << c.why;
        EXPECT_EQ(static_cast<cPropertyGPtr&>(const_cast<cProperty&>(record)).GlobalRef(&owner)->id, c.id) << c.why;
    }
    // Target was set back to 0 by the empty-text case, so id 7 is stored again to check its
    // display text.
    owner.Record("Target").FromString(&owner, -1, Wide(u"7"));
    EXPECT_EQ(Narrow(owner.Record("Target").ToDisplayString(&owner, -1)), "unknown {7}");
}

TEST_F(GlobalReferences, EarlyReferenceHoldsItsIdUntilInit)
{
    // The four bytes 0x00 0x00 0x00 0x4D read as id 77.
    const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x4D};  // id 77, big-endian
    cFixMemoryStream stream(bytes, sizeof bytes);
    ASSERT_TRUE(stream.Open(StreamRead));
    const auto& target = static_cast<const cPropertyGPtr&>(owner.Record("Target"));
    ASSERT_TRUE(target.ReadBinary(&owner, stream));
    EXPECT_EQ(owner.target.object, nullptr) << "attribute 26 before Init: the id only";
    EXPECT_EQ(owner.target.id, 77u);
    // Init resolves the stored 77 to car.
    owner.Init();
    EXPECT_EQ(owner.target.object, &car) << "Init links the object from the id";
}

TEST_F(GlobalReferences, InitRelinksAReferenceWhoseObjectChangedItsId)
{
    cGlobalObject other;
    other.SetGlobalID(78);
    // The pair's object carries id 78 while its stored id is 77. Init resolves by the stored id
    // and replaces the object.
    owner.target = cGlobalRef{&other, 77};
    owner.Init();
    EXPECT_EQ(owner.target.object, &car);
}

TEST_F(GlobalReferences, BinaryFormIsTheBigEndianId)
{
    const auto& plain = static_cast<const cPropertyGPtr&>(owner.Record("Plain"));
    const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x4D};
    cFixMemoryStream in(bytes, sizeof bytes);
    ASSERT_TRUE(in.Open(StreamRead));
    ASSERT_TRUE(plain.ReadBinary(&owner, in));
    EXPECT_EQ(owner.plain, &car);

    const uint8_t truncated[] = {0x00, 0x4D};
    cFixMemoryStream shortStream(truncated, sizeof truncated);
    ASSERT_TRUE(shortStream.Open(StreamRead));
    // Only two of the four id bytes are available, so ReadBinary fails before storing anything.
    EXPECT_FALSE(plain.ReadBinary(&owner, shortStream));
    EXPECT_EQ(owner.plain, &car) << "a short read leaves the value";

    // No object, so WriteBinary must fall back to the stored id.
    owner.target = cGlobalRef{nullptr, 0x01020304};
    cMemoryStream out;
    ASSERT_TRUE(out.Open(StreamWrite));
    ASSERT_TRUE(plain.WriteBinary(&owner, out));
    ASSERT_TRUE(static_cast<const cPropertyGPtr&>(owner.Record("Target")).WriteBinary(&owner, out));
    out.Close();
    // Plain writes car's 77 and Target writes 0x01020304, each as four bytes, most significant
    // first.
    const std::vector<uint8_t> expected = {0, 0, 0, 0x4D, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<uint8_t>(out.GetBytes().GetData(), out.GetBytes().GetData() + out.GetBytes().GetLength()),
              expected)
        << "an unresolved pair keeps its stored id";
}

TEST_F(GlobalReferences, IdArrayElementsReadAsTheirObjects)
{
    const cProperty& ids = owner.Record("Ids");
    const cProperty& textures = owner.Record("Textures");
    // Index -1 appends. Inserting null at 0 then gives [0, 77], and the last insert gives [0, 77,
    // 4294967295].
    ids.InsertFromString(&owner, -1, Wide(u"77"));
    ids.InsertObjectAt(&owner, 0, nullptr);
    ids.InsertFromString(&owner, -1, Wide(u"4294967295"));
    ASSERT_EQ(ids.GetCount(&owner), 3);
    EXPECT_EQ(ids.GetObject(&owner, 0), nullptr) << "id 0";
    EXPECT_EQ(ids.GetObject(&owner, 1), &car);
    EXPECT_EQ(Narrow(ids.ToString(&owner, 2)), "4294967295") << "ids are unsigned";
    EXPECT_EQ(Narrow(ids.ToDisplayString(&owner, 2)), "unknown {4294967295}");

    textures.InsertObjectAt(&owner, -1, nullptr);
    EXPECT_EQ(textures.GetCount(&owner), 0) << "attribute 24";
    textures.InsertFromString(&owner, -1, Wide(u"FFFFFFFFtex/a.dds"));
    cStringW byKey;
    byKey.Format(u"%u", textureKey);
    // The resource's key parses as a number that the name table finds. ResourceNameKey of its name
    // gives the same key back.
    textures.InsertFromString(&owner, -1, byKey);
    ASSERT_EQ(textures.GetCount(&owner), 2);
    EXPECT_EQ(owner.textures[0], 0u) << "a named resource gives its global id";
    EXPECT_EQ(owner.textures[1], textureKey) << "a resource's key stays its key";
    EXPECT_EQ(Narrow(textures.ToString(&owner, 1)), "FFFFFFFFtex/a.dds");
    // Id 0 finds no resource, so the element is written as "0".
    EXPECT_EQ(Narrow(textures.ToString(&owner, 0)), "0");
}

TEST_F(GlobalReferences, IdArrayBinaryReadsCountThenIds)
{
    const cProperty& ids = owner.Record("Ids");
    const auto& read = static_cast<const cPropertyGPtrArray&>(ids);
    const uint8_t bytes[] = {0, 0, 0, 2, 0, 0, 0, 0x4D, 0xFF, 0xFF, 0xFF, 0xFF};
    struct {
        size_t length;
        bool ok;
        std::vector<uint32_t> expected;
        const char* why;
    } const cases[] = {
        {sizeof bytes, true, {77, 0xFFFFFFFF}, "count and ids"},
        {8, false, {77}, "a short read keeps the ids read so far"},
        {2, false, {5}, "a short count leaves the array"},
    };
    for (const auto& c : cases) {
        owner.ids.Clear();
        owner.ids.PushBack(5);
        cFixMemoryStream stream(bytes, c.length);
        ASSERT_TRUE(stream.Open(StreamRead));
        EXPECT_EQ(read.ReadBinary(&owner, stream), c.ok) << c.why;
        EXPECT_EQ(std::vector<uint32_t>(owner.ids.begin(), owner.ids.end()), c.expected) << c.why;
    }

    // The fresh fixture leaves Textures empty, so after this push its count is 1. The read assigns
    // 77 to that slot and drops the second id.
    owner.textures.PushBack(9);
    cFixMemoryStream keep(bytes, sizeof bytes);
    ASSERT_TRUE(keep.Open(StreamRead));
    EXPECT_TRUE(static_cast<const cPropertyGPtrArray&>(owner.Record("Textures")).ReadBinary(&owner, keep));
    EXPECT_EQ(std::vector<uint32_t>(owner.textures.begin(), owner.textures.end()), std::vector<uint32_t>{77})
        << "attribute 20 assigns up to the current count";
}

}  // namespace
