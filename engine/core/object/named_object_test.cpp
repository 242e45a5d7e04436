#include "engine/core/object/named_object.h"

#include "engine/core/object/object_set.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute.h"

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
    void AddPlain() { m_children.PushBack(new cObject()); }
    std::span<cObject* const> GetChildren() override { return {m_children.begin(), m_children.end()}; }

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
    cNamedObject* second = ClaimByName(children, cString("a"));
    EXPECT_EQ(first, a);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, a) << "the second claim takes the second object of that name";
    EXPECT_EQ(ClaimByName(children, cString("a")), nullptr) << "both are claimed";
    ClearMarks(children);
    EXPECT_EQ(ClaimByName(children, cString("a")), a) << "marks cleared";
    ClearMarks(children);
}

TEST_F(NamedObjectTest, NamedObjectClassCarriesItsNamingAttribute)
{
    auto* naming = static_cast<const cAttributeString*>(cNamedObject::Class()->Attributes().Find(68));
    ASSERT_NE(naming, nullptr);
    EXPECT_TRUE(naming->Value().EqualsCStr("Name"));
    EXPECT_EQ(cTestFolder::Class()->Attributes().Find(68), naming) << "inherited";
}

TEST_F(NamedObjectTest, MemoryUsageCountsEachObjectOnce)
{
    cObjectSet visited;
    EXPECT_EQ(a->GetMemoryUsage(&visited, 0), sizeof(cTestFolder));
    EXPECT_EQ(a->GetMemoryUsage(&visited, 0), 0u) << "already visited";
    EXPECT_EQ(b->GetMemoryUsage(&visited, 0), sizeof(cTestFolder));
    EXPECT_EQ(visited.Count(), 2);
    EXPECT_TRUE(visited.Contains(b));
    EXPECT_FALSE(visited.Contains(bx));
}

}  // namespace
