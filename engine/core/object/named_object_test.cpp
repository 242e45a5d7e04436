/*
 * Tests path lookup, name claiming, the inherited naming attribute, memory accounting, and the
 * Name property's text, binary and copy round trips. cTestFolder gives named objects real children
 * through an owned-pointer array and counts SetName calls. That count lets each test check that
 * reflected writes go through the virtual setter. The fixture builds a fresh small tree for each
 * test. Among the root's children are a duplicate name and an unnamed plain object.
 */
#include "engine/core/object/named_object.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/object/object_set.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/reflection/shared_string_table.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// A named object whose children are the elements of an owned-pointer array.
class cTestFolder : public cNamedObject {
    BRISOLT_CLASS(cTestFolder, cNamedObject);

public:
    cTestFolder* Add(const char* name)
    {
        auto* child = new cTestFolder();
        child->SetName(name);
        m_children.PushBack(child);
        return child;
    }
    // Adds a child that is not a cNamedObject, so lookups have to skip it by class.
    void AddPlain() { m_children.PushBack(new cObject()); }
    void SetName(const cString& name) override
    {
        cNamedObject::SetName(name);
        ++nameSets;
    }
    std::span<cObject* const> GetChildren() override { return {m_children.begin(), m_children.end()}; }

    int32_t nameSets = 0;

private:
    cMPtrArrayBase m_children;
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestFolder);

namespace {

class NamedObjectTest : public ::testing::Test {
protected:
    // root
    // +- (unnamed plain object)
    // +- a - x, b
    // +- b - x
    // +- a (a second "a")
    NamedObjectTest()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        root.SetName("root");
        root.AddPlain();
        a = root.Add("a");
        ax = a->Add("x");
        a->Add("b");
        b = root.Add("b");
        bx = b->Add("x");
        // This second "a" comes after "b", so first-match lookups must return the earlier a, not
        // this one.
        root.Add("a");
    }

    cTestFolder root;
    cTestFolder* a;
    cTestFolder* ax;
    cTestFolder* b;
    cTestFolder* bx;
};

TEST_F(NamedObjectTest, FindByPathFollowsChildNames)
{
    struct Case {
        const char* path;
        cNamedObject* expected;
        const char* why;
    };
    const Case cases[] = {
        {"root", &root, "the root's name alone"},
        {"root/", &root, "a slash after the root's name is skipped"},
        {"root/a", a, "the first child of that name"},
        {"root/a/x", ax, "two levels"},
        {"root/b/x", bx, "same leaf name below another child"},
        {"root/c", nullptr, "no such child"},
        {"root/a/x/y", nullptr, "a leaf has no children"},
        {"other/a", nullptr, "the path must start with the root's name"},
        {"ro", nullptr, "a shorter path"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cNamedObject::FindByPath(c.path, &root), c.expected) << c.path << ": " << c.why;
    }
    EXPECT_EQ(cNamedObject::FindByPath("root", nullptr), nullptr) << "no root";
    EXPECT_EQ(cNamedObject::FindByPath(nullptr, &root), nullptr) << "no path";
}

TEST_F(NamedObjectTest, ClaimByNamePairsEachObjectOnce)
{
    std::span<cObject* const> children = root.GetChildren();
    cNamedObject* first = ClaimByName(children, cString("a"));
    // The first claim marked a, so this one passes over it and takes the later "a".
    cNamedObject* second = ClaimByName(children, cString("a"));
    EXPECT_EQ(first, a);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, a) << "the second claim takes the second object of that name";
    EXPECT_EQ(ClaimByName(children, cString("a")), nullptr) << "both are claimed";
    ClearMarks(children);
    EXPECT_EQ(ClaimByName(children, cString("a")), a) << "marks cleared";
    // Leaves no child marked when the test ends.
    ClearMarks(children);
}

TEST_F(NamedObjectTest, NamedObjectClassCarriesItsNamingAttribute)
{
    // Expected to be the string attribute with the value Name that cNamedObject's
    // DeclareProperties inserts.
    auto* naming = static_cast<const cAttributeString*>(cNamedObject::Class()->Attributes().Find(68));
    ASSERT_NE(naming, nullptr);
    EXPECT_TRUE(naming->Value().EqualsCStr("Name"));
    EXPECT_EQ(cTestFolder::Class()->Attributes().Find(68), naming) << "inherited";
}

TEST_F(NamedObjectTest, MemoryUsageCountsEachObjectOnce)
{
    cObjectSet visited;
    // With flags 0 the count is the instance size plus one byte for the name "a". Children are not
    // counted and never enter the set, as bx's absence below shows.
    EXPECT_EQ(a->GetMemoryUsage(&visited, 0), sizeof(cTestFolder) + 1) << "the object and its name \"a\"";
    EXPECT_EQ(a->GetMemoryUsage(&visited, 0), 0u) << "already visited";
    EXPECT_EQ(b->GetMemoryUsage(&visited, 0), sizeof(cTestFolder) + 1);
    // Exactly a and b entered the set, once each.
    EXPECT_EQ(visited.Count(), 2);
    EXPECT_TRUE(visited.Contains(b));
    EXPECT_FALSE(visited.Contains(bx));
}

TEST_F(NamedObjectTest, NameTextRoundTripsThroughItsPropertyRecord)
{
    const cProperty* name = cTestFolder::Class()->Properties().FindProperty("Name");
    ASSERT_NE(name, nullptr) << "declared by cNamedObject, inherited";
    EXPECT_EQ(name, cNamedObject::Class()->Properties().FindProperty("Name"));
    EXPECT_EQ(name->Flags(), 0x400u) << "a parsed name is shared through the loader's table";
    struct Case {
        std::u16string text;
        std::string stored;
        const char* why;
    };
    const Case cases[] = {
        {u"pit_lane", "pit_lane", "ASCII"},
        {u"\u00C9tape 2", "\xC3\x89tape 2", "UTF-16 text held as UTF-8"},
        {u"", "", "empty"},
    };
    for (const Case& c : cases) {
        cTestFolder folder;
        // Index -1 addresses the single value, and the text arrives as UTF-16.
        name->FromString(&folder, -1, cStringW(c.text.data(), static_cast<int32_t>(c.text.size())));
        EXPECT_EQ(folder.nameSets, 1) << c.why << ": the text goes through SetName";
        // The stored name is compared as raw bytes, so the exact UTF-8 form of É must appear.
        EXPECT_EQ(std::string(folder.GetName().Text(), static_cast<size_t>(folder.GetName().Length())), c.stored)
            << c.why;
        const cStringW shown = name->ToString(&folder, -1);
        // Reading the name back as text must give the same UTF-16 that went in.
        EXPECT_EQ(std::u16string(shown.Text(), static_cast<size_t>(shown.Length())), c.text) << c.why;
    }
}

TEST_F(NamedObjectTest, NameTravelsInBinaryAndDeepCopies)
{
    const auto* name = static_cast<const cPropertyString*>(cNamedObject::Class()->Properties().FindProperty("Name"));
    ASSERT_NE(name, nullptr);
    cMemoryStream out;
    ASSERT_TRUE(out.Open(StreamWrite | StreamNoHeader));
    EXPECT_TRUE(name->WriteBinary(a, out));
    out.Close();
    const cByteArray& bytes = out.GetBytes();
    // A four-byte length with its most significant byte first (1), then the single byte of the
    // name, with nothing else in the stream.
    const uint8_t expected[] = {0, 0, 0, 1, 'a'};
    ASSERT_EQ(bytes.GetLength(), sizeof(expected));
    EXPECT_EQ(std::memcmp(bytes.GetData(), expected, sizeof(expected)), 0) << "length word, then the bytes";

    cFixMemoryStream in(bytes.GetData(), bytes.GetLength());
    ASSERT_TRUE(in.Open(StreamRead | StreamNoHeader));
    // ReadBinary needs a shared string table; this fresh one holds nothing beforehand.
    cSharedStringTable table;
    cTestFolder read;
    EXPECT_TRUE(name->ReadBinary(&read, in, table));
    EXPECT_TRUE(read.GetName() == a->GetName());
    EXPECT_EQ(read.nameSets, 1) << "the read name goes through SetName";

    cTestFolder source;
    source.SetName("checkpoint");
    cTestFolder copy;
    // Success is shown by CloneObject handing back the destination it was given.
    ASSERT_EQ(CloneObject(&source, &copy, -1), &copy);
    EXPECT_TRUE(copy.GetName() == source.GetName());
    EXPECT_NE(copy.GetName().Text(), source.GetName().Text()) << "a deep copy's name has its own buffer";
    EXPECT_EQ(copy.nameSets, 1) << "set through SetName";
}

}  // namespace
