/*
 * Tests the reflective object checksum. A walk numbers each owned, shared and array-held object
 * depth first in property order. Each property's own checksum is then folded in declaration order:
 * an object reached again gives its cached value, a reference gives its target's visiting number,
 * and a property with attribute 34 gives nothing. The node class declares one property of each
 * kind and logs its OnChecksum calls to a global list, which the fixture clears before each test,
 * so tests can check which objects were computed and in what order.
 */
#include "engine/core/object/object_checksum.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_test_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by cTestSumNode::OnChecksum with "begin N" and "end N", N being the node's value; only
// checksums run with notification add to it.
std::vector<std::string> g_notifications;

// Every way an object can hold another: owned, shared, referenced only, an array of owned
// objects, one left out of the checksum (attribute 34) and one folded only into the checksum.
class cTestSumNode : public cObject {
    BRISOLT_CLASS(cTestSumNode, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyInt>("Value", &cTestSumNode::value);
        declare.Add<cTestObjectKind>("Child", &cTestSumNode::child, kPropertyObject | kPropertyOwned);
        declare.Add<cTestObjectKind>("Shared", &cTestSumNode::shared, kPropertyObject | kPropertyShared);
        declare.Add<cTestObjectKind>("Target", &cTestSumNode::target, kPropertyObject | kPropertyReference);
        declare.Add<cTestObjectArrayKind>("Items", &cTestSumNode::items);
        declare.Add<cTestObjectKind>("Hidden", &cTestSumNode::hidden).Flag(kPropAttrTablePlacement2);
        declare.Add<cTestObjectKind>("Cache", &cTestSumNode::cache)
            .Flag(kPropAttrNotStored)
            .Flag(kPropAttrTablePlacement);
    }

    // Called around the node's own computation, so an object computed once logs exactly one begin
    // and one end, which the tests use to prove caching.
    void OnChecksum(bool begin, cObjectChecksum*) override
    {
        g_notifications.push_back((begin ? "begin " : "end ") + std::to_string(value));
    }

    int32_t value = 0;
    cObject* child = nullptr;
    cObject* shared = nullptr;
    cObject* target = nullptr;
    cArray<cObject*> items;
    cObject* hidden = nullptr;
    cObject* cache = nullptr;
};

class cTestSumEmpty : public cObject {
    BRISOLT_CLASS(cTestSumEmpty, cObject);
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestSumNode);
BRISOLT_REGISTER_CLASS(cTestSumEmpty);

namespace {

class ObjectChecksumTest : public ::testing::Test {
protected:
    ObjectChecksumTest()
    {
        // The class hierarchy is finalized before any checksum so the registered property lists
        // are ready; clearing the log keeps one test's notifications out of the next.
        cClassRegistry::Global().FinalizeHierarchy();
        g_notifications.clear();
    }
};

// The checksum of a node with this value that holds no objects: the fold of its seven
// properties' own checksums, in declaration order, the hidden one left out.
uint32_t LeafChecksum(int32_t value)
{
    // Worked example for value 12: Value folds the hash of the text "12", the three empty object
    // slots each fold 0, Items folds an empty array's checksum (the seed folded with its count 0),
    // and Cache folds 0 last.
    const std::string digits = std::to_string(value);
    const uint32_t emptyArray = FoldChecksum(kChecksumSeed, 0);
    uint32_t h = kChecksumSeed;
    h = FoldChecksum(h, cString::HashChars(digits.c_str(), static_cast<int32_t>(digits.size())));  // Value
    h = FoldChecksum(h, 0);           // Child: none
    h = FoldChecksum(h, 0);           // Shared: none
    h = FoldChecksum(h, 0);           // Target: none
    h = FoldChecksum(h, emptyArray);  // Items
    return FoldChecksum(h, 0);        // Cache, checksum-only, last
}

TEST_F(ObjectChecksumTest, ObjectWithoutPropertiesHasTheSeedAndNullHasZero)
{
    cTestSumEmpty empty;
    // Checks the two fixed results: a class without properties and a null pointer.
    EXPECT_EQ(ComputeObjectChecksum(&empty), 0x55555555u);
    EXPECT_EQ(ComputeObjectChecksum(nullptr), 0u);
    cTestSumNode leaf;
    leaf.value = 12;
    EXPECT_EQ(ComputeObjectChecksum(&leaf), LeafChecksum(12));
}

TEST_F(ObjectChecksumTest, WalkNumbersOwnedAndSharedObjectsDepthFirstInPropertyOrder)
{
    cTestSumNode root, child, grandchild, shared, item0, item1, cached, hidden, referenced;
    root.child = &child;
    child.child = &grandchild;
    root.shared = &shared;
    root.items.PushBack(&item0);
    root.items.PushBack(nullptr);
    root.items.PushBack(&item1);
    root.cache = &cached;
    root.hidden = &hidden;
    root.target = &referenced;
    // Item0's Shared leads back to child, already numbered 2; the walk gives it no new number, so
    // item1 still gets 6.
    item0.shared = &child;

    cObjectChecksum checksummer;
    checksummer.AddRecursive(&root);
    struct Case {
        const cObject* object;
        uint32_t number;
        const char* why;
    };
    const Case cases[] = {
        {&root, 1, "the root first"},
        {&child, 2, "its first object property"},
        {&grandchild, 3, "depth first"},
        {&shared, 4, "then the next property"},
        {&item0, 5, "array elements in index order"},
        {&item1, 6, "null elements skipped; an object met again keeps its number"},
        {&cached, 7, "checksum-only properties after the stored ones"},
        {&hidden, 0, "attribute 34: not entered"},
        {&referenced, 0, "a reference only: not entered"},
        {nullptr, 0, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checksummer.VisitingNumber(c.object), c.number) << c.why;
    }

    // After Clear the checksummer holds no entries, so Compute on the former root yields 0 and a
    // new walk numbers from 1 again.
    checksummer.Clear();
    EXPECT_EQ(checksummer.Find(&root), nullptr) << "Clear empties the set";
    EXPECT_EQ(checksummer.Compute(&root), 0u) << "an object not entered";
    checksummer.AddRecursive(&shared);
    EXPECT_EQ(checksummer.VisitingNumber(&shared), 1u) << "the numbering restarts";
}

TEST_F(ObjectChecksumTest, ReferenceContributesItsPlaceInTheWalkNotItsAddress)
{
    struct Graph {
        cTestSumNode root, first, second;
        Graph(bool targetSecond)
        {
            // Root is 1, first (its Child) is 2 and second (Items' first element) is 3, so Target
            // folds 3 when it points at second and 2 when it points at first.
            root.child = &first;
            root.items.PushBack(&second);
            first.value = 1;
            second.value = 2;
            root.target = targetSecond ? static_cast<cObject*>(&second) : &first;
        }
    };
    Graph a(true);
    Graph b(true);
    Graph c(false);
    EXPECT_EQ(ComputeObjectChecksum(&a.root), ComputeObjectChecksum(&b.root)) << "same shape, other addresses";
    EXPECT_NE(ComputeObjectChecksum(&a.root), ComputeObjectChecksum(&c.root)) << "visiting number 3 against 2";

    // A target the walk never entered folds 0, the same as a null Target; `none` otherwise matches
    // a.root (value 0, same child and item), so both sums agree.
    cTestSumNode outside;
    a.root.target = &outside;
    cTestSumNode none;
    none.child = &a.first;
    none.items.PushBack(&a.second);
    EXPECT_EQ(ComputeObjectChecksum(&a.root), ComputeObjectChecksum(&none)) << "a target outside the walk counts as 0";
}

TEST_F(ObjectChecksumTest, ObjectReachedTwiceIsComputedOnceAndContributesTheSameValue)
{
    cTestSumNode root, twice;
    twice.value = 7;
    root.shared = &twice;
    root.items.PushBack(&twice);
    const uint32_t sum = ComputeObjectChecksum(&root);

    // Twice is met through Shared and again through Items, yet begins and ends once: the second
    // meeting takes the cached value.
    const std::vector<std::string> expected = {"begin 0", "begin 7", "end 7", "end 0"};
    EXPECT_EQ(g_notifications, expected);

    // Items folds its count 1 and then the leaf checksum of twice; the loop folds root's six
    // counted properties: Value "0", Child 0, Shared leaf(7), Target 0, Items, Cache 0.
    const uint32_t items = FoldChecksum(FoldChecksum(kChecksumSeed, 1), LeafChecksum(7));
    uint32_t h = kChecksumSeed;
    for (uint32_t v : {cString::HashChars("0", 1), 0u, LeafChecksum(7), 0u, items, 0u}) {
        h = FoldChecksum(h, v);
    }
    EXPECT_EQ(sum, h);
}

TEST_F(ObjectChecksumTest, PropertyWithAttribute34ContributesNothing)
{
    cTestSumNode root, hidden;
    hidden.value = 3;
    const uint32_t without = ComputeObjectChecksum(&root);
    root.hidden = &hidden;
    EXPECT_EQ(ComputeObjectChecksum(&root), without);
    // Both computations log only root, so hidden's OnChecksum never ran; the sums match because
    // attribute 34 leaves no fold at all, not even a 0.
    EXPECT_EQ(g_notifications, (std::vector<std::string>{"begin 0", "end 0", "begin 0", "end 0"}))
        << "the hidden object is never computed";
}

TEST_F(ObjectChecksumTest, NotificationsOnlyWithTheNotifyOption)
{
    cTestSumNode root, child;
    root.value = 1;
    child.value = 2;
    root.child = &child;
    // A checksummer built directly has no notify option, so Compute runs silently and a second
    // Compute returns the cached sum; the free function notifies and gives the same sum for the
    // same graph.
    cObjectChecksum quiet;
    quiet.AddRecursive(&root);
    const uint32_t sum = quiet.Compute(&root);
    EXPECT_TRUE(g_notifications.empty());
    EXPECT_EQ(quiet.Compute(&root), sum) << "cached";

    EXPECT_EQ(ComputeObjectChecksum(&root), sum);
    EXPECT_EQ(g_notifications, (std::vector<std::string>{"begin 1", "begin 2", "end 2", "end 1"}));
}

TEST_F(ObjectChecksumTest, CycleThroughSharedObjectsEndsWithTheVisitingNumber)
{
    cTestSumNode a, b;
    a.value = 1;
    b.value = 2;
    a.shared = &b;
    b.shared = &a;
    // a is numbered 1 and b 2; while a is still being computed, b reaches it through Shared and
    // folds a's visiting number 1 instead of recursing, which ends the cycle. hb is b's sum built
    // that way, and a folds hb for its Shared.
    const uint32_t sum = ComputeObjectChecksum(&a);

    uint32_t hb = kChecksumSeed;
    for (uint32_t v : {cString::HashChars("2", 1), 0u, 1u, 0u, FoldChecksum(kChecksumSeed, 0), 0u}) {
        hb = FoldChecksum(hb, v);
    }
    uint32_t ha = kChecksumSeed;
    for (uint32_t v : {cString::HashChars("1", 1), 0u, hb, 0u, FoldChecksum(kChecksumSeed, 0), 0u}) {
        ha = FoldChecksum(ha, v);
    }
    EXPECT_EQ(sum, ha) << "b sees a, under way, as its visiting number 1";
}

}  // namespace
