/*
 * Checks binary saving and loading of reflected object graphs. The test classes declare their
 * properties through cPropertyDeclaration. SaveToBytes writes a root through cObjectSaver into a
 * memory stream, and LoadFromBytes reads the bytes back through cObjectLoader. Byte images built
 * by hand with FixtureBytes follow the saver's layout: a list of property kinds closed by a zero
 * word, then for each class its name, index and named, typed properties closed by a zero word,
 * another zero word, then records headed by an object number and a class index. The suite
 * finalizes the class hierarchy once, and each test takes a reference on a loaded root with Own
 * and gives it back with Release.
 */
#include "engine/core/serialization/object_file_test_classes.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_class.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

// The three concrete classes get factories so the loader can construct them. The abstract part is
// registered without one, and UnknownOrAbstractClassesAreReadPast expects a root of it to load as
// null without an error.
BRISOLT_REGISTER_CLASS(cFileTestPart);
BRISOLT_REGISTER_CLASS(cFileTestAssembly);
BRISOLT_REGISTER_CLASS(cFileTestHeldPart);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFileTestAbstractPart);

void cFileTestPart::DeclareProperties(cClassRecord& record)
{
    // The order of the Add calls is the order in which names and values are written;
    // SaverWritesTheLayout expects Weight, Count, Position in that order.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Weight", &cFileTestPart::weight);
    declare.Add<cPropertyInt>("Count", &cFileTestPart::count);
    declare.Add<cPropertyFloat3>("Position", &cFileTestPart::position);
}

void cFileTestHeldPart::DeclareProperties(cClassRecord& record)
{
    // Only a class attribute is set here. kClassAttrCreateByReference makes the loader create this
    // class through a held reference, as HeldClassObjectsAreGivenUpWhenTheLoadEnds checks.
    record.Attributes().Set(kClassAttrCreateByReference);
}

void cFileTestPart::OnLoad(bool begin, cObjectLoader*)
{
    // The loader calls this once with begin true and once with false, so a single load leaves
    // {true, false}.
    loads.push_back(begin);
}

void cFileTestAssembly::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The float member scale is stored under the name Weight, the same name cFileTestPart uses.
    // TargetOfAnotherClassTakesMatchingProperties relies on this shared name to copy an assembly's
    // Weight into a part.
    declare.Add<cPropertyFloat>("Weight", &cFileTestAssembly::scale);
    // Main and Inner are owning, First and Second are shared, and Link is weak; the destructor
    // destroys the owning ones, releases the shared ones and leaves Link alone.
    declare.Add<cPropertyMPtr>("Main", &cFileTestAssembly::main);
    declare.Add<cPropertySPtr>("First", &cFileTestAssembly::first);
    declare.Add<cPropertySPtr>("Second", &cFileTestAssembly::second);
    declare.Add<cPropertyWPtr>("Link", &cFileTestAssembly::link);
    declare.Add<cPropertyClass>("Kind", &cFileTestAssembly::kind);
    declare.Add<cPropertyMPtr>("Inner", &cFileTestAssembly::inner);
}

cFileTestAssembly::~cFileTestAssembly()
{
    // Owning members, which report a reference count of -1, are destroyed outright rather than
    // released.
    for (cObject* owned : {static_cast<cObject*>(main), static_cast<cObject*>(inner)}) {
        if (owned != nullptr) {
            owned->Destroy();
        }
    }
    // Each shared member holds its own reference, so when First and Second are one object it is
    // released twice, matching the count of 2 in the round-trip test.
    for (cFileTestPart* shared : {first, second}) {
        if (shared != nullptr) {
            shared->Release();
        }
    }
}

// Saves root into a fresh memory stream and returns the bytes written. When saved is given, it
// receives the result of the first SaveBinary.
std::vector<uint8_t> SaveToBytes(const cObject* root, uint32_t flags, bool* saved)
{
    cMemoryStream stream;
    EXPECT_TRUE(stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects | flags));
    cObjectSaver saver;
    const bool result = saver.SaveBinary(root, stream);
    // With StreamCompactObjects the stream is reopened and a second saver writes the graph without
    // the class table. Only those bytes come out, as the layout test's compact case shows.
    if ((flags & StreamCompactObjects) != 0) {
        stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects | flags);
        cObjectSaver compact;
        EXPECT_TRUE(compact.SaveBinaryWithoutClassTable(root, stream));
    }
    if (saved != nullptr) {
        *saved = result;
    }
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// Besides the fixed read flags, this adds only the flags passed in. The round-trip test passes
// just StreamCompactObjects, since loading needs only to know whether a class table is present.
// The loader's result is returned, which is the target when one is supplied.
cObject* LoadFromBytes(cObjectLoader& loader, const std::vector<uint8_t>& bytes, uint32_t flags, cObject* target)
{
    cFixMemoryStream stream(bytes.data(), bytes.size());
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader | StreamBinaryObjects | flags));
    return loader.LoadFromStream(0, stream, target);
}

// A loaded root arrives with a count of 0, and this takes the caller's reference. A null root from
// a class that was read past is skipped.
void Own(cObject* root)
{
    if (root != nullptr) {
        root->AddRef();
    }
}

namespace {

class ObjectFile : public testing::Test {
protected:
    // Fails the whole suite if the registry cannot finalize the hierarchy of the classes
    // registered above.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Scale 2; Main (4, 11, {1, 2, 3}); First and Second the same part (8); Link to Main; Kind
    // cFileTestPart.
    static cFileTestAssembly* MakeAssembly()
    {
        // The caller gets the assembly with one reference and must Release it. Main, First and
        // Second are set through their property setters so that the owning and shared pointer
        // kinds take what the destructor later destroys and releases.
        auto* assembly = static_cast<cFileTestAssembly*>(cClassRecord::CreateInstance(cFileTestAssembly::Class(), 0));
        assembly->AddRef();
        assembly->scale = 2.0f;
        const cProperty* mainProperty = cFileTestAssembly::Class()->Properties().FindProperty("Main");
        auto* main = static_cast<cFileTestPart*>(cClassRecord::CreateInstance(cFileTestPart::Class(), 0));
        main->weight = 4.0f;
        main->count = 11;
        main->position = {1.0f, 2.0f, 3.0f};
        mainProperty->SetObject(assembly, -1, main);
        auto* shared = static_cast<cFileTestPart*>(cClassRecord::CreateInstance(cFileTestPart::Class(), 0));
        shared->weight = 8.0f;
        cFileTestAssembly::Class()->Properties().FindProperty("First")->SetObject(assembly, -1, shared);
        // The same part is stored twice, so the saver must write it once and the loader must
        // rebuild one object held by both members.
        cFileTestAssembly::Class()->Properties().FindProperty("Second")->SetObject(assembly, -1, shared);
        // Link is assigned directly and points at the object Main owns.
        assembly->link = main;
        assembly->kind = cFileTestPart::Class();
        return assembly;
    }
};

uint16_t IndexOf(const cClassRecord* cls)
{
    // Narrows the registry index to the 16 bits each class and kind id takes in the byte layout.
    return static_cast<uint16_t>(cls->Index());
}

TEST_F(ObjectFile, SavedGraphLoadsWithValuesSharingAndReferences)
{
    struct Case {
        uint32_t flags;
        const char* why;
    };
    // StreamWriterOption numbers every record, which the layout test shows as a root numbered 1;
    // loading ignores it.
    const Case cases[] = {
        {0, "class table"},
        {StreamCompactObjects, "without class table"},
        {StreamWriterOption, "every record numbered"},
    };
    for (const Case& c : cases) {
        cFileTestAssembly* original = MakeAssembly();
        bool saved = false;
        const std::vector<uint8_t> bytes = SaveToBytes(original, c.flags, &saved);
        original->Release();
        EXPECT_TRUE(saved) << c.why;

        cObjectLoader loader;
        cObject* root = LoadFromBytes(loader, bytes, c.flags & StreamCompactObjects);
        ASSERT_NE(root, nullptr) << c.why;
        EXPECT_FALSE(loader.HasError()) << c.why;
        // Unlike MakeAssembly's result, the loaded root comes back with no reference, so Own must
        // run before the checks and the final Release.
        EXPECT_EQ(root->RefCount(), 0) << c.why << ": the loader no longer holds the root";
        Own(root);
        ASSERT_TRUE(root->IsA(cFileTestAssembly::Class())) << c.why;
        auto* assembly = static_cast<cFileTestAssembly*>(root);
        EXPECT_EQ(assembly->scale, 2.0f) << c.why;
        ASSERT_NE(assembly->main, nullptr) << c.why;
        EXPECT_EQ(assembly->main->weight, 4.0f) << c.why;
        EXPECT_EQ(assembly->main->count, 11) << c.why;
        EXPECT_EQ(assembly->main->position.z, 3.0f) << c.why;
        EXPECT_EQ(assembly->main->RefCount(), -1) << c.why << ": owned by its member";
        ASSERT_NE(assembly->first, nullptr) << c.why;
        EXPECT_EQ(assembly->first, assembly->second) << c.why << ": one object, shared";
        // Two references, one for each shared member, although the bytes hold the part only once.
        EXPECT_EQ(assembly->first->RefCount(), 2) << c.why;
        EXPECT_EQ(assembly->first->weight, 8.0f) << c.why;
        EXPECT_EQ(assembly->link.Get(), assembly->main) << c.why << ": weak reference resolved";
        EXPECT_EQ(assembly->kind, cFileTestPart::Class()) << c.why;
        // Objects built by the loader carry kObjectFromFile.
        EXPECT_TRUE(assembly->HasFlags(kObjectFromFile)) << c.why;
        // The member's OnLoad ran exactly twice, first with begin true and then false.
        EXPECT_EQ(assembly->main->loads, (std::vector<bool>{true, false})) << c.why;
        root->Release();
    }
}

// The bytes of the class table and the records as the layout gives them.
TEST_F(ObjectFile, SaverWritesTheLayout)
{
    // The part is created with one reference here and released once every case has been compared.
    auto* part = static_cast<cFileTestPart*>(cClassRecord::CreateInstance(cFileTestPart::Class(), 0));
    part->AddRef();
    part->weight = 1.0f;
    part->count = -2;
    part->position = {0.0f, 0.5f, 0.0f};
    const uint16_t part_id = IndexOf(cFileTestPart::Class());
    FixtureBytes values;
    // The five 32-bit words are the bit patterns of Weight 1.0, Count -2 and Position 0, 0.5, 0.
    // They follow declaration order, with no separators between values.
    values.U32(0x3F800000).U32(0xFFFFFFFE).U32(0).U32(0x3F000000).U32(0);

    // Kinds in ascending registry index.
    struct Kind {
        const char* name;
        uint16_t id;
    };
    // The expected table lists the kinds sorted by registry index, so it is sorted the same way
    // before the table is built.
    std::vector<Kind> kinds = {{"Float", IndexOf(cPropertyFloat::Class())},
                               {"Int", IndexOf(cPropertyInt::Class())},
                               {"Float3", IndexOf(cPropertyFloat3::Class())}};
    std::sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) { return a.id < b.id; });
    FixtureBytes table;
    for (const Kind& kind : kinds) {
        table.String8(kind.name).U16(kind.id);
    }
    // A zero word closes the kind list; the class entry then gives its name, its index and each
    // property with its kind id.
    table.U32(0).String8("cFileTestPart").U16(part_id);
    table.String8("Weight").U16(IndexOf(cPropertyFloat::Class()));
    table.String8("Count").U16(IndexOf(cPropertyInt::Class()));
    table.String8("Position").U16(IndexOf(cPropertyFloat3::Class()));
    // One zero word closes the part's properties and the next closes the class list.
    table.U32(0).U32(0);

    struct Case {
        uint32_t flags;
        std::vector<uint8_t> expected;
        const char* why;
    };
    auto join = [](std::initializer_list<const FixtureBytes*> parts) {
        std::vector<uint8_t> out;
        for (const FixtureBytes* p : parts) {
            out.insert(out.end(), p->Bytes().begin(), p->Bytes().end());
        }
        return out;
    };
    FixtureBytes header0, header1;
    // A record header is the object number followed by the class index; the root gets 0 when
    // written once and 1 with StreamWriterOption.
    header0.U32(0).U16(part_id);
    header1.U32(1).U16(part_id);
    // StreamNoRootHeader leaves out the root's header entirely, while StreamCompactObjects leaves
    // out the table but keeps header 0.
    const Case cases[] = {
        {0, join({&table, &header0, &values}), "a root held once carries number 0"},
        {StreamWriterOption, join({&table, &header1, &values}), "numbering: the root is 1"},
        {StreamNoRootHeader, join({&table, &values}), "no root header"},
        {StreamCompactObjects, join({&header0, &values}), "no class table"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveToBytes(part, c.flags), c.expected) << c.why;
    }
    part->Release();
}

// cFileTestPart as another build wrote it: Extra (Float) first, Count, Weight stored as an Int
// (its kind changed), no Position; then cFileTestAssembly-less root of that class.
FixtureBytes OlderPartFile()
{
    FixtureBytes file;
    // The ids 300, 301 and 40 are this file's own numbers; the loader maps kinds and classes by
    // name, not by the running registry.
    file.String8("Float").U16(300).String8("Int").U16(301).U32(0);
    file.String8("cFileTestPart").U16(40);
    file.String8("Extra").U16(300).String8("Count").U16(301).String8("Weight").U16(301).U32(0);
    file.U32(0);
    // Root record number 0 of file class 40, followed by values in the file's property order:
    // Extra, Count, Weight.
    file.U32(0).U16(40);
    // Extra has no counterpart and is skipped, and 99 lands in Count. The Int 5 under Weight does
    // not match the Float kind, so it is skipped.
    file.U32(0x40490FDB).U32(99).U32(5);
    return file;
}

TEST_F(ObjectFile, OtherBuildsPropertiesAreMatchedByNameAndKind)
{
    const FixtureBytes file = OlderPartFile();
    cObjectLoader loader;
    cObject* root = LoadFromBytes(loader, file.Bytes());
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(loader.HasError());
    Own(root);
    ASSERT_TRUE(root->IsA(cFileTestPart::Class()));
    auto* part = static_cast<cFileTestPart*>(root);
    EXPECT_EQ(part->count, 99) << "reordered: matched by name";
    EXPECT_EQ(part->weight, 1.5f) << "kind changed: skipped, default kept";
    EXPECT_EQ(part->position.x, 0.0f) << "added since: constructed value kept";
    root->Release();
}

TEST_F(ObjectFile, TargetOfAnotherClassTakesMatchingProperties)
{
    FixtureBytes file;
    file.String8("Float").U16(300).U32(0);
    // The file names its class cFileTestAssembly, but its record goes into the supplied part,
    // which takes only the properties that match its own by name and kind.
    file.String8("cFileTestAssembly").U16(41).String8("Weight").U16(300).String8("Count").U16(300).U32(0);
    file.U32(0);
    // The two words are Weight's value and then Count's, in table order.
    file.U32(0).U16(41).U32(0x40000000).U32(0x40800000);
    auto* part = static_cast<cFileTestPart*>(cClassRecord::CreateInstance(cFileTestPart::Class(), 0));
    part->AddRef();
    part->count = 3;
    cObjectLoader loader;
    EXPECT_EQ(LoadFromBytes(loader, file.Bytes(), 0, part), part);
    EXPECT_FALSE(loader.HasError());
    EXPECT_EQ(part->weight, 2.0f) << "same name and kind";
    EXPECT_EQ(part->count, 3) << "a Float stored under Count is skipped; the target keeps its value";
    // The loader adds no reference of its own to a target it was given.
    EXPECT_EQ(part->RefCount(), 1);
    part->Release();
}

TEST_F(ObjectFile, UnknownOrAbstractClassesAreReadPast)
{
    struct Case {
        const char* className;
        bool root;
        const char* why;
    };
    const Case cases[] = {
        {"cNoSuchClass", true, "unknown root: null without error"},
        {"cFileTestAbstractPart", true, "root without factory: null without error"},
        {"cNoSuchClass", false, "unknown member: the holder's property stays none"},
    };
    for (const Case& c : cases) {
        FixtureBytes file;
        // Pointer values start with a one-byte tag: tag 2 is followed by a full inline record
        // (number, class index, values), and tag 1 by a number only.
        file.String8("Float").U16(300).String8("MPtr").U16(302).U32(0);
        file.String8(c.className).U16(50).String8("Weight").U16(300).U32(0);
        file.String8("cFileTestAssembly").U16(51).String8("Main").U16(302).String8("Weight").U16(300).U32(0);
        file.U32(0);
        if (c.root) {
            file.U32(0).U16(50).U32(0x3F800000);
        } else {
            // The assembly root's Main holds an inline record of the class under test, followed by
            // the assembly's own Weight. The member's values must be stepped over using its table
            // entry so that the 3.0 lands in scale.
            file.U32(0).U16(51).U8(2).U32(0).U16(50).U32(0x3F800000).U32(0x40400000);
        }
        cObjectLoader loader;
        cObject* root = LoadFromBytes(loader, file.Bytes());
        EXPECT_FALSE(loader.HasError()) << c.why;
        if (c.root) {
            // Null with no error: a root the loader cannot construct is read past.
            EXPECT_EQ(root, nullptr) << c.why;
            continue;
        }
        ASSERT_NE(root, nullptr) << c.why;
        Own(root);
        auto* assembly = static_cast<cFileTestAssembly*>(root);
        EXPECT_EQ(assembly->main, nullptr) << c.why;
        EXPECT_EQ(assembly->scale, 3.0f) << c.why << ": the rest of the graph is read";
        root->Release();
    }
}

TEST_F(ObjectFile, WeakReferencesResolveForwardOrBecomeNone)
{
    struct Case {
        uint32_t linkNumber;
        bool resolves;
        const char* why;
    };
    const Case cases[] = {
        {5, true, "a record read later resolves the reference"},
        {9, false, "a number never read becomes none"},
    };
    for (const Case& c : cases) {
        FixtureBytes file;
        // Link is listed before Main, so the weak reference is read before record 5 exists.
        file.String8("Float").U16(300).String8("MPtr").U16(302).String8("WPtr").U16(303).U32(0);
        file.String8("cFileTestPart").U16(50).String8("Weight").U16(300).U32(0);
        file.String8("cFileTestAssembly").U16(51).String8("Link").U16(303).String8("Main").U16(302).U32(0);
        file.U32(0);
        // Link carries only a number. Main carries record 5 in full, so number 5 resolves once
        // that record is read, while 9 never does.
        file.U32(0).U16(51).U8(1).U32(c.linkNumber).U8(2).U32(5).U16(50).U32(0x3F800000);
        cObjectLoader loader;
        cObject* root = LoadFromBytes(loader, file.Bytes());
        ASSERT_NE(root, nullptr) << c.why;
        Own(root);
        auto* assembly = static_cast<cFileTestAssembly*>(root);
        ASSERT_NE(assembly->main, nullptr) << c.why;
        // A weak reference that is still unresolved when the load ends is left null.
        EXPECT_EQ(assembly->link.Get(), c.resolves ? assembly->main : nullptr) << c.why;
        root->Release();
    }
}

// Objects of a class with class attribute 7 are made through a held reference that the loader
// gives up at the end of the load: a shared holder keeps its own, a member owns its object, an
// object nothing took is gone; one destroyed during the load (its owning value replaced, here in
// the scratch object that skips two removed properties) is simply no longer there. A root of
// such a class stays held until the loader is reset or destroyed.
TEST_F(ObjectFile, HeldClassObjectsAreGivenUpWhenTheLoadEnds)
{
    const uint16_t held = IndexOf(cFileTestHeldPart::Class());
    FixtureBytes table;
    table.String8("Float").U16(300).String8("MPtr").U16(302).String8("SPtr").U16(303).U32(0);
    table.String8("cFileTestHeldPart").U16(held).String8("Weight").U16(300).U32(0);
    // The assembly's table has four pointer slots in order, OldA, OldB, Main and First, and the
    // same inline record of the held class fills each one.
    table.String8("cFileTestAssembly").U16(51).String8("OldA").U16(302).String8("OldB").U16(302);
    table.String8("Main").U16(302).String8("First").U16(303).U32(0);
    table.U32(0);
    FixtureBytes record;
    record.U8(2).U32(0).U16(held).U32(0x40000000);

    FixtureBytes file = table;
    file.U32(0).U16(51);
    // Each copy is a separate inline object, and every copy carries number 0.
    for (int i = 0; i < 4; ++i) {
        file.Raw(record.Data(), record.Size());
    }
    cObjectLoader loader;
    cObject* root = LoadFromBytes(loader, file.Bytes());
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(loader.HasError());
    Own(root);
    auto* assembly = static_cast<cFileTestAssembly*>(root);
    ASSERT_NE(assembly->main, nullptr);
    EXPECT_EQ(assembly->main->RefCount(), -1) << "owned by its member";
    ASSERT_NE(assembly->first, nullptr);
    EXPECT_EQ(assembly->first->RefCount(), 1) << "the holder's reference only";
    root->Release();

    FixtureBytes heldRoot = table;
    heldRoot.U32(0).U16(held).U32(0x40400000);
    // The same loader now reads a root of the held class directly: record 0, then its Weight.
    cObject* part = LoadFromBytes(loader, heldRoot.Bytes());
    ASSERT_NE(part, nullptr);
    // Own is not called, so the single remaining count is the loader's.
    EXPECT_EQ(part->RefCount(), 1) << "a root of the class stays held by the loader";
    EXPECT_EQ(static_cast<cFileTestPart*>(part)->weight, 3.0f);
}

}  // namespace
