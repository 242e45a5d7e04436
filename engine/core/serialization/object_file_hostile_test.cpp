/*
 * Feeds the object loader hand-built binary files that are corrupt, truncated, too deep or aimed
 * at objects a file may not create, and checks that each load returns no object and sets the
 * loader's error. HostileTable writes a kind table (String8 name, then U16 id, the list ending in
 * U32(0)) and a class table of the same shape. Each case therefore only appends a root header (U32
 * record number, U16 class id) and property values. Other tests check that a failed load into a
 * caller's object leaves it as it was, and that a kind without a short name makes the save report
 * failure. The suite finalizes the class hierarchy once, before any test runs.
 */
#include "engine/core/serialization/object_file_test_classes.h"

#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_test_kind.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>

// A class whose property kind has no short name (it is not a "cProperty..." class).
class cFileTestOddKind : public cObject {
    BRISOLT_CLASS(cFileTestOddKind, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // The class's only property, so saving any cFileTestOddKind has to write this kind's name,
        // which AKindWithoutAShortNameFailsTheSave expects to fail.
        declare.Add<cTestFloatKind>("Odd", &cFileTestOddKind::odd);
    }

    float odd = 0.0f;
};

BRISOLT_REGISTER_CLASS(cFileTestOddKind);

namespace {

class ObjectFileHostile : public testing::Test {
protected:
    // Runs once before the suite's first test, because every load below needs the registered
    // classes, cFileTestOddKind included, linked into a finished hierarchy.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

// Property types Float (300), MPtr (302), SPtr (303); cFileTestPart (50) with Weight;
// cFileTestAssembly (51) with Main, First.
FixtureBytes HostileTable()
{
    FixtureBytes file;
    // Kind table: each kind name is followed by its U16 id, and the final U32(0), an empty name,
    // ends the list.
    file.String8("Float").U16(300).String8("MPtr").U16(302).String8("SPtr").U16(303).U32(0);
    // A class entry has the class name and id, then its property names with their kind ids, ended
    // the same way.
    file.String8("cFileTestPart").U16(50).String8("Weight").U16(300).U32(0);
    file.String8("cFileTestAssembly").U16(51).String8("Main").U16(302).String8("First").U16(303).U32(0);
    // The extra U32(0) ends the class table, so callers start with the root header.
    return file.U32(0);
}

TEST_F(ObjectFileHostile, CorruptFilesFailWithoutAnObject)
{
    struct Case {
        FixtureBytes file;
        const char* why;
    };
    // Complete but for its depth: one record more than the loader follows.
    FixtureBytes deep;
    // A kind table with only MPtr (302), and cFileTestAssembly (51) with one owning property,
    // Inner.
    deep.String8("MPtr").U16(302).U32(0).String8("cFileTestAssembly").U16(51).String8("Inner").U16(302).U32(0);
    // End of the class table, then the root: record number 0, class 51.
    deep.U32(0).U32(0).U16(51);
    for (int i = 0; i <= cObjectLoader::kMaxNesting; ++i) {
        // Each pass opens one more Inner record (tag 2, number 0, class 51), kMaxNesting + 1
        // passes in all.
        deep.U8(2).U32(0).U16(51);
    }
    // A null tag closes the innermost Inner, so only the depth is wrong.
    deep.U8(0);
    // After the root header, values follow the class table's order (Main, then First, for class
    // 51). Tag 0 is null, 1 a U32 record number, and 2 a record with number, class id and values.
    // For example, in "shared reference to an owned record" Main becomes record 4 of class 50 with
    // weight U32(0), and First then names 4, which the loader must refuse. Number 0 repeats across
    // records without error, unlike 4 in "number given to two records".
    const Case cases[] = {
        {FixtureBytes{}, "empty stream"},
        {FixtureBytes{}.U32(5).Chars("Flo"), "string cut short"},
        {FixtureBytes{}.U32(0xFFFFFFFF), "string longer than the stream"},
        {FixtureBytes{}.String8("Float").U8(1), "type id cut short"},
        {FixtureBytes{}.String8("NoSuchKind").U16(1).U32(0), "unknown kind name"},
        {FixtureBytes{}.String8("All").U16(1).U32(0), "a class that is not a kind"},
        {FixtureBytes{}.U32(0).U32(0), "class table without classes"},
        {FixtureBytes{}.U32(0).String8("cFileTestPart").U16(50).U32(0).String8("cFileTestPart").U16(50).U32(0).U32(0),
         "class id twice"},
        {FixtureBytes{}.U32(0).String8("cFileTestPart").U16(50).String8("Weight").U16(300).U32(0).U32(0),
         "unknown type id"},
        {HostileTable().U32(0).U16(52), "unknown class id in the root header"},
        {HostileTable().U32(0), "root header cut short"},
        {HostileTable().U32(0).U16(50).U16(1), "value cut short"},
        {HostileTable().U32(0).U16(51).U8(3), "owned tag out of range"},
        {HostileTable().U32(0).U16(51).U8(0).U8(1).U32(9), "shared reference to an unread number"},
        {HostileTable().U32(0).U16(51).U8(2).U32(4).U16(50).U32(0).U8(1).U32(4), "shared reference to an owned record"},
        {HostileTable().U32(0).U16(51).U8(2).U32(4).U16(50).U32(0).U8(2).U32(4).U16(50).U32(0), "number given to two records"},
        {HostileTable().U32(0).U16(51).U8(2).U32(0).U16(0), "nested class id 0"},
        {HostileTable().U32(0).U16(51).U8(2).U32(0).U16(51).U8(0).U8(0).U8(0),
         "owned record of a class its member cannot hold"},
        {HostileTable().U32(1).U16(51).U8(0).U8(1).U32(1), "shared reference to an object of the wrong class"},
        {deep, "records nested too deep"},
    };
    for (const Case& c : cases) {
        // A fresh loader for each case, so one case's error flag cannot carry into the next.
        cObjectLoader loader;
        EXPECT_EQ(LoadFromBytes(loader, c.file.Bytes()), nullptr) << c.why;
        EXPECT_TRUE(loader.HasError()) << c.why;
    }
}

// Every prefix of a good file is a truncated file: each fails cleanly, and what the load made
// is gone (the sanitizer build reports leaks and stray reads).
TEST_F(ObjectFileHostile, EveryTruncationFails)
{
    FixtureBytes file = HostileTable();
    // Root number 1, class 51. Main is record 0 of class 50 and First is record 2 of class 50,
    // each with one 4-byte weight.
    file.U32(1).U16(51).U8(2).U32(0).U16(50).U32(0x3F800000).U8(2).U32(2).U16(50).U32(0x40000000);
    cObjectLoader whole;
    // The whole file must load, or the failures of its prefixes below would prove nothing.
    cObject* root = LoadFromBytes(whole, file.Bytes());
    ASSERT_NE(root, nullptr);
    Own(root);
    root->Release();
    // Sizes 0 to Size() - 1, so every proper prefix is tried, the empty one included.
    for (std::size_t size = 0; size < file.Size(); ++size) {
        std::vector<uint8_t> cut(file.Bytes().begin(), file.Bytes().begin() + static_cast<std::ptrdiff_t>(size));
        cObjectLoader loader;
        EXPECT_EQ(LoadFromBytes(loader, cut), nullptr) << size << " bytes";
        EXPECT_TRUE(loader.HasError()) << size << " bytes";
    }
}

TEST_F(ObjectFileHostile, FailedLoadIntoTargetKeepsTheTarget)
{
    auto* part = static_cast<cFileTestPart*>(cClassRecord::CreateInstance(cFileTestPart::Class(), 0));
    // CreateInstance takes no reference; this one gives the count of 1 checked after the failed
    // load.
    part->AddRef();
    FixtureBytes file = HostileTable();
    // Root of class 50, then only two of the weight's four bytes, so the read fails inside the
    // value.
    file.U32(0).U16(50).U16(0x3F80);
    cObjectLoader loader;
    // The fourth argument is the object to read into instead of creating a new one.
    EXPECT_EQ(LoadFromBytes(loader, file.Bytes(), 0, part), nullptr);
    EXPECT_TRUE(loader.HasError());
    EXPECT_EQ(part->RefCount(), 1) << "the caller's object is neither held nor destroyed";
    EXPECT_EQ(part->weight, 1.5f) << "a short value leaves the value";
    part->Release();
}

TEST_F(ObjectFileHostile, AFileCannotMakeAServer)
{
    auto* settings = static_cast<cLocalSettings*>(cClassRecord::CreateInstance(cLocalSettings::Class(), 0));
    settings->AddRef();
    // The new object is the designated instance, which the load below must not replace.
    ASSERT_EQ(cLocalSettings::Instance(), settings);
    const std::vector<uint8_t> bytes = SaveToBytes(settings, 0);

    cObjectLoader loader;
    EXPECT_EQ(LoadFromBytes(loader, bytes), nullptr) << "servers are made only by the instance container";
    EXPECT_EQ(cLocalSettings::Instance(), settings) << "the running server stays the designated one";
    // The same loader is reused after its failed load, and reading into the existing object
    // succeeds.
    EXPECT_NE(LoadFromBytes(loader, bytes, 0, settings), nullptr) << "a file still fills an existing server";
    settings->Release();
}

TEST_F(ObjectFileHostile, AKindWithoutAShortNameFailsTheSave)
{
    auto* odd = static_cast<cFileTestOddKind*>(cClassRecord::CreateInstance(cFileTestOddKind::Class(), 0));
    odd->AddRef();
    bool saved = true;
    // The third argument receives whether the save succeeded; the bytes themselves are dropped.
    SaveToBytes(odd, 0, &saved);
    EXPECT_FALSE(saved) << "a reader could not find the kind again";
    odd->Release();
}

// A removed object-valued property is skipped by reading its record into the loader's scratch
// object; a record nested in that record and skipped the same way must not replace (and so
// destroy) the outer one while the outer one is still being read.
TEST_F(ObjectFileHostile, SkippedRecordsNestedInSkippedRecordsAreReadWhole)
{
    struct Case {
        const char* kind;
        bool array;
        const char* why;
    };
    const Case cases[] = {
        {"SPtr", false, "shared pointer"},
        {"MPtr", false, "owning pointer"},
        {"SPtrArray", true, "shared array"},
        {"MPtrArray", true, "owning array"},
    };
    for (const Case& c : cases) {
        FixtureBytes file;
        // The case's kind gets id 301, and only the Old property uses it.
        file.String8("Float").U16(300).String8(c.kind).U16(301).U32(0);
        // Old is read only to be skipped, and each record's Weight follows it.
        file.String8("cFileTestAssembly").U16(51).String8("Old").U16(301).String8("Weight").U16(300).U32(0);
        file.U32(0);
        file.U32(0).U16(51);
        // Three nested records, each sitting in the Old of the one before it. For array kinds each
        // first gives an element count of 1.
        for (int level = 0; level < 3; ++level) {
            if (c.array) {
                file.U32(1);
            }
            file.U8(2).U32(0).U16(51);
        }
        // The innermost Old is empty: an array count of 0 or a null tag.
        if (c.array) {
            file.U32(0);
        } else {
            file.U8(0);
        }
        // Four weights, innermost first, close the three nested records and then the root, so the
        // root's comes last.
        for (int level = 0; level < 4; ++level) {
            file.U32(0x40000000);
        }
        cObjectLoader loader;
        cObject* root = LoadFromBytes(loader, file.Bytes());
        ASSERT_NE(root, nullptr) << c.why;
        EXPECT_FALSE(loader.HasError()) << c.why;
        Own(root);
        // 2.0f is the last weight written, so it can only land in the root if every skipped record
        // was read whole.
        EXPECT_EQ(static_cast<cFileTestAssembly*>(root)->scale, 2.0f) << c.why;
        root->Release();
    }
}

}  // namespace
