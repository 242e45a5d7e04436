/*
 * Tests the class tree and its finalisation on registries built by hand, one per test, so each
 * test can finalise its own tree. The fixture creates records with cClassRecord::Create, finds
 * parents by name in its registry, and keeps the records in creation order so it can destroy them
 * in reverse. Most tests build the same ten-class tree, finalise it and compare results with a
 * table of cases. Those cases cover is-a codes, common classes, sole leaves, child and collection
 * order, index numbering, order lists, name hashes and sorting.
 */
#include "engine/core/reflection/class_registry.h"

#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// A registry of its own per test, with records made by hand: the process-wide registry is
// finalised only once.
class ClassTree : public ::testing::Test {
protected:
    // Records are made parent first, so reverse order destroys each child before its parent.
    ~ClassTree() override
    {
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
            cClassRecord::Destroy(*it);
        }
    }

    cClassRecord* Make(const char* name, const char* parent = nullptr)
    {
        cClassRecord* parentRecord = parent ? Find(parent) : nullptr;
        // No factory and a nominal size of 16, because these tests look only at structure and
        // attributes.
        cClassRecord* record = cClassRecord::Create(m_registry, name, parentRecord, nullptr, 16);
        m_records.push_back(record);
        return record;
    }
    cClassRecord* Find(const char* name) { return const_cast<cClassRecord*>(m_registry.FindClass(name)); }

    // cObject
    // +- A - A1 - A2                  a chain of single children
    // +- B - B1, B2, B3, B4           a wide level
    // +- C
    void MakeTree()
    {
        Make("cObject");
        Make("A", "cObject");
        Make("A1", "A");
        Make("A2", "A1");
        Make("B", "cObject");
        // These are made out of name order so that ChildrenAreKeptInNameOrder can see AddChild
        // sort them.
        for (const char* name : {"B3", "B1", "B4", "B2"}) {
            Make(name, "B");
        }
        Make("C", "cObject");
    }

    cClassRegistry m_registry;
    std::vector<cClassRecord*> m_records;
};

TEST_F(ClassTree, IsAHoldsExactlyForAncestorsAndSelf)
{
    MakeTree();
    // Finalisation must succeed first: until then every code and mask is 0, and IsA would hold for
    // any pair.
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    struct Case {
        const char* base;
        const char* cls;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"cObject", "A2", true, "the root is a base of everything"},
        {"cObject", "cObject", true, "a class is itself"},
        {"A", "A2", true, "grandchild along a chain"},
        {"A1", "A2", true, "single child"},
        {"A2", "A1", false, "a parent is not its child"},
        {"B", "B3", true, "member of a wide level"},
        {"B1", "B2", false, "siblings, one way"},
        {"B2", "B1", false, "siblings, other way"},
        {"B4", "B3", false, "siblings of a wide level"},
        {"A", "B1", false, "unrelated subtrees"},
        {"C", "A", false, "leaf against another branch"},
        {"B", "cObject", false, "a class is not its parent"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cClassRecord::IsA(Find(c.base), Find(c.cls)), c.expected) << c.base << " / " << c.cls << ": " << c.why;
    }
}

TEST_F(ClassTree, SingleChildCodeIsOneBitLongerThanItsParent)
{
    MakeTree();
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    for (const char* name : {"A1", "A2"}) {
        const cClassRecord* record = Find(name);
        // A single child receives one pushed 0 bit at its parent's level, and bits from levels
        // nearer the root end up lower. Its mask is therefore the parent's doubled plus one, and
        // its low bits equal the parent's code.
        EXPECT_EQ(record->IsAMask(), record->Parent()->IsAMask() * 2 + 1) << name;
        EXPECT_EQ(record->IsACode() & record->Parent()->IsAMask(), record->Parent()->IsACode()) << name;
    }
    EXPECT_EQ(Find("cObject")->IsAMask(), 0u);
}

// Children of subtree depths 0, 0 and 1: the two shallow ones merge first (bits 0 and 1), and
// that pair then merges with the deeper one (bits 0 and 1 again, pushed below).
TEST_F(ClassTree, ShallowestSiblingsMergeFirst)
{
    Make("cObject");
    Make("X", "cObject");
    Make("Y", "cObject");
    Make("Z", "cObject");
    Make("Z1", "Z");
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    struct Case {
        const char* name;
        uint32_t code;
        uint32_t mask;
    };
    // X and Y (depth 0) merge first, X taking 0 and Y 1. That pair then meets Z, whose subtree has
    // depth 1 from Z1. The pair gets 0 and Z gets 1, and the new bit shifts the old ones up, so
    // Y's 1 lands in bit 1. Z1 carries its own 0 from Z below Z's 1.
    const Case cases[] = {{"cObject", 0, 0}, {"X", 0b00, 0b11}, {"Y", 0b10, 0b11}, {"Z", 0b1, 0b1}, {"Z1", 0b01, 0b11}};
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.name)->IsACode(), c.code) << c.name;
        EXPECT_EQ(Find(c.name)->IsAMask(), c.mask) << c.name;
    }
}

TEST_F(ClassTree, NearestCommonClassIsTheDeepestSharedAncestor)
{
    MakeTree();
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"B1", "B2", "B", "siblings"},
        {"B4", "B3", "B", "siblings of a wide level, other order"},
        {"A", "A2", "A", "a class and its grandchild"},
        {"A2", "A", "A", "grandchild first"},
        {"A2", "B3", "cObject", "different branches"},
        {"C", "B", "cObject", "siblings below the root"},
        {"A1", "A1", "A1", "the same class"},
        {"cObject", "B2", "cObject", "the root"},
    };
    for (const Case& c : cases) {
        // B1 and B2 agree only in the bits B holds, so climbing from the first stops at B.
        EXPECT_STREQ(cClassRecord::NearestCommonClass(Find(c.a), Find(c.b))->Name(), c.expected) << c.why;
    }
}

TEST_F(ClassTree, SoleLeafIsTheOnlyClassAtTheEndOfAChain)
{
    MakeTree();
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    struct Case {
        const char* name;
        const char* soleLeaf;
    };
    // A and A1 lead through single children to A2, and C has none. B has four children and cObject
    // three, so both get null.
    const Case cases[] = {{"A", "A2"}, {"A1", "A2"}, {"A2", "A2"}, {"C", "C"}, {"B", nullptr}, {"cObject", nullptr}};
    for (const Case& c : cases) {
        const cClassRecord* leaf = Find(c.name)->SoleLeaf();
        EXPECT_STREQ(leaf ? leaf->Name() : nullptr, c.soleLeaf) << c.name;
    }
}

TEST_F(ClassTree, SecondChildRemovesTheSoleLeaf)
{
    MakeTree();
    // A1 now has two children, so its sole leaf is null, and A, whose only child is A1, takes that
    // null.
    Make("A2b", "A1");
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    EXPECT_EQ(Find("A")->SoleLeaf(), nullptr);
    EXPECT_EQ(Find("A1")->SoleLeaf(), nullptr);
}

TEST_F(ClassTree, ChildrenAreKeptInNameOrder)
{
    MakeTree();
    std::vector<std::string> names;
    for (const cClassRecord* child : Find("B")->Children()) {
        names.push_back(child->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B2", "B3", "B4"}));
}

TEST_F(ClassTree, CollectDerivedIsBreadthFirstAndLeavesDepthFirst)
{
    MakeTree();
    auto names = [](const cArray<const cClassRecord*>& records) {
        std::string joined;
        for (const cClassRecord* record : records) {
            joined += std::string(record->Name()) + " ";
        }
        return joined;
    };
    cArray<const cClassRecord*> derived;
    cClassRecord::CollectDerived(Find("cObject"), derived);
    // Breadth first, children in name order; the leaves come depth first, so A2 precedes the B
    // leaves.
    EXPECT_EQ(names(derived), "cObject A B C A1 B1 B2 B3 B4 A2 ");
    cArray<const cClassRecord*> leaves;
    cClassRecord::CollectLeafClasses(Find("cObject"), leaves);
    EXPECT_EQ(names(leaves), "A2 B1 B2 B3 B4 C ");
    cArray<const cClassRecord*> single;
    cClassRecord::CollectLeafClasses(Find("C"), single);
    EXPECT_EQ(names(single), "C ");
}

TEST_F(ClassTree, IndexPriorityClassesAreNumberedFirst)
{
    MakeTree();
    cAttributeInt low(kClassAttrIndexPriority, 5);
    cAttributeInt high(kClassAttrIndexPriority, 9999);
    // B3, A2 and C are leaves, so only they carry the priority.
    Find("B3")->Attributes().Insert(&low);
    Find("A2")->Attributes().Insert(&low);
    Find("C")->Attributes().Insert(&high);
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    // C (9999), then the tie B3 / A2 in breadth-first order (B3 is met first), then the rest
    // breadth first.
    const char* expected[] = {"C", "B3", "A2", "cObject", "A", "B", "A1", "B1", "B2", "B4"};
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Find(expected[i])->Index(), i + 1) << expected[i];
        EXPECT_EQ(m_registry.FindClassByIndex(i + 1), Find(expected[i]));
    }
    // Ten classes numbered from 1 leave 11 as the next index, with no class stored under it.
    EXPECT_EQ(m_registry.NextClassIndex(), 11);
    EXPECT_EQ(m_registry.FindClassByIndex(11), nullptr);
}

TEST_F(ClassTree, OrderListGivesInitOrderByPosition)
{
    cAttributeStringList order(kClassAttrOrderList);
    order.Add("B2");
    order.Add("C");
    order.Add("A1");
    Make("cObject")->Attributes().Insert(&order);   // inherited by every class made below
    Make("A", "cObject");
    Make("A1", "A");
    Make("A2", "A1");
    Make("C", "cObject");
    ASSERT_TRUE(m_registry.FinalizeHierarchy());
    struct Case {
        const char* name;
        int32_t expected;
        const char* why;
    };
    // The list is B2, C, A1: C at position 1 gets 8000 - 1 = 7999 and A1 at position 2 gets 7998.
    // A2 is unlisted and takes A1's attribute. B2 is never made.
    const Case cases[] = {
        {"C", 7999, "second name in the list"},
        {"A1", 7998, "third name in the list"},
        {"A2", 7998, "an unlisted class takes its parent's value"},
        {"A", 0, "unlisted below an unlisted parent"},
        {"cObject", 0, "unlisted root"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.name)->Attributes().GetValue(kClassAttrInitOrder, 0), c.expected) << c.name << ": " << c.why;
    }
}

TEST_F(ClassTree, EqualNameHashesFailFinalisationOnce)
{
    Make("cObject");
    Make("Aa", "cObject");   // 'A'*31 + 'a' == 'B'*31 + 'B'
    Make("BB", "cObject");
    ASSERT_EQ(Find("Aa")->NameHash(), Find("BB")->NameHash());
    // The collision is reported after numbering and coding have run. The second call returns true
    // because the finalised flag was set at the start of the first.
    EXPECT_FALSE(m_registry.FinalizeHierarchy());
    EXPECT_TRUE(m_registry.FinalizeHierarchy()) << "finalisation runs once";
}

TEST(ClassRecord, NameHashIsTimes31PlusByte)
{
    EXPECT_EQ(cClassRecord::HashName(""), 0u);
    EXPECT_EQ(cClassRecord::HashName("a"), 97u);
    // Each byte multiplies the running hash by 31 and adds its code: 97 for 'a', then 97*31 + 98
    // for 'ab'.
    EXPECT_EQ(cClassRecord::HashName("ab"), 97u * 31 + 98);
}

TEST_F(ClassTree, SortByInitOrderPutsHighestFirst)
{
    Make("cObject");
    struct Case {
        std::vector<int32_t> values;
        std::vector<int32_t> expected;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, "empty"},
        {{3}, {3}, "one"},
        {{1, 7}, {7, 1}, "two, swapped"},
        {{0, 5, 2, 9, 1}, {9, 5, 2, 1, 0}, "odd count"},
        {{4, 4, 4, 4}, {4, 4, 4, 4}, "all equal stops early"},
        {{1, 5, 5, 0}, {5, 5, 1, 0}, "equal largest in the middle"},
        {{-3, 0, 8000, 7999, 2}, {8000, 7999, 2, 0, -3}, "order-list values and negatives"},
    };
    // std::deque never moves existing elements on push_back, so the names the records point to and
    // the attribute addresses passed to Insert stay valid across cases.
    std::deque<cAttributeInt> orders;
    std::deque<std::string> names;
    for (const Case& c : cases) {
        cArray<const cClassRecord*> records;
        for (int32_t value : c.values) {
            names.push_back("S" + std::to_string(names.size()));
            cClassRecord* record = cClassRecord::Create(m_registry, names.back().c_str(), Find("cObject"), nullptr, 16);
            orders.emplace_back(kClassAttrInitOrder, value);
            record->Attributes().Insert(&orders.back());
            records.PushBack(record);
            m_records.push_back(record);
        }
        // For {1, 5, 5, 0} the first pass moves the first 5 to the front, giving {5, 1, 5, 0}. The
        // second pass swaps 1 with the other 5 to give {5, 5, 1, 0}.
        cClassRecord::SortByInitOrder(records);
        std::vector<int32_t> sorted;
        for (const cClassRecord* record : records) {
            sorted.push_back(record->Attributes().GetValue(kClassAttrInitOrder, 0));
        }
        EXPECT_EQ(sorted, c.expected) << c.why;
    }
}

}  // namespace
