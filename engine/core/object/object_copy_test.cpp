/*
 * Tests deep copying through CloneObject, CloneObjectShared and a directly driven context. The
 * test classes cover the paths: a copyable that logs its OnCopy calls, a subclass created through
 * a held reference, and a class without factory. A node has owned, weakly referenced, shared,
 * copy-on-request and global members, and a rack has members filled in place. Members are stored
 * through the class records, as a loader would, and the fixture finalizes the class hierarchy and
 * clears the log before each test.
 */
#include "engine/core/object/object_copy.h"

#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One "begin" and one "end" entry per fix-up; the suffix tells whether the source carried
// kObjectFromFile, which fix-up clears only on the copy, so a source from file logs "file" both
// times.
std::vector<std::string> g_copyLog;

class cTestCopyable : public cObject {
    BRISOLT_CLASS(cTestCopyable, cObject);

public:
    void OnCopy(bool begin, const cObject* source) override
    {
        g_copyLog.push_back(std::string(begin ? "begin " : "end ") + (source->HasFlags(kObjectFromFile) ? "file" : "code"));
    }
};

// Loads and deep copies create objects of this class through a held reference.
class cTestHeldCopyable : public cTestCopyable {
    BRISOLT_CLASS(cTestHeldCopyable, cTestCopyable);

public:
    // The class attribute makes CopyNew create through CreateInstanceInto and hold the new object
    // until the context ends.
    static void DeclareProperties(cClassRecord& record) { record.Attributes().Set(kClassAttrCreateByReference); }
};

class cTestUncopyable : public cObject {
    // Registered without a factory, so CopyNew gets no instance and cloning returns null.
    BRISOLT_CLASS(cTestUncopyable, cObject);
};

// A node of a copied graph: owned members (child, kids, cache), weak references (owner, link), a
// shared member and a global reference.
class cTestNode : public cObject {
    BRISOLT_CLASS(cTestNode, cObject);

public:
    ~cTestNode() override
    {
        // The node destroys the child and cache it owns and drops its counted reference on shared.
        for (cObject* owned : {static_cast<cObject*>(child), static_cast<cObject*>(cache)}) {
            if (owned != nullptr) {
                owned->Destroy();
            }
        }
        if (shared != nullptr) {
            shared->Release();
        }
    }
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // The owner-pointer attribute makes a copied member's Owner point at the copy that holds
        // it, as the deep-copy test checks.
        declare.Add<cPropertyWPtr>("Owner", &cTestNode::owner).Flag(kPropAttrOwnerPointer);
        declare.Add<cPropertyFloat>("Value", &cTestNode::value);
        declare.Add<cPropertyMPtr>("Child", &cTestNode::child);
        declare.Add<cPropertyWPtr>("Link", &cTestNode::link);
        declare.Add<cPropertyMPtrArray>("Kids", &cTestNode::kids);
        // Attribute 30 makes the copy share this object instead of copying it.
        declare.Add<cPropertySPtr>("Shared", &cTestNode::shared).Flag(kPropAttrSharedReference);
        // Attribute 28: copied only when the context has kCopyOnRequestProperties.
        declare.Add<cPropertyMPtr>("Cache", &cTestNode::cache).Flag(kPropAttrCopyOnRequest);
        declare.Add<cPropertyGPtr>("Global", &cTestNode::global);
    }

    cWPtr owner;
    float value = 0.0f;
    cTestNode* child = nullptr;
    cWPtr link;
    cMPtrArray<cTestNode> kids;
    cTestNode* shared = nullptr;
    cTestNode* cache = nullptr;
    cGlobalRef global;
};

// Members that a copy fills in place (attribute 29): the frame, the first slots and the
// embedded plate.
class cTestRack : public cObject {
    BRISOLT_CLASS(cTestRack, cObject);

public:
    ~cTestRack() override
    {
        if (frame != nullptr) {
            frame->Destroy();
        }
    }
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Frame and Slots carry attribute 29, so copying into an existing rack fills the target's
        // own members; Plate is embedded and always filled in place.
        declare.Add<cPropertyMPtr>("Frame", &cTestRack::frame).Flag(kPropAttrCopyIntoExisting);
        declare.Add<cPropertyMPtrArray>("Slots", &cTestRack::slots).Flag(kPropAttrCopyIntoExisting);
        declare.Add<cPropertyMObj>("Plate", &cTestRack::plate);
    }

    cTestNode* frame = nullptr;
    cMPtrArray<cTestNode> slots;
    cTestNode plate;
};

cTestNode* MakeNode(float value)
{
    // Created in pool 0, so a clone into another pool shows whether the copy moved.
    auto* node = static_cast<cTestNode*>(cClassRecord::CreateInstance(cTestNode::Class(), 0));
    node->value = value;
    return node;
}

cTestNode* AsNode(cObject* object)
{
    return static_cast<cTestNode*>(object);
}

}  // namespace

BRISOLT_REGISTER_CLASS(cTestNode);
BRISOLT_REGISTER_CLASS(cTestRack);
BRISOLT_REGISTER_CLASS(cTestCopyable);
BRISOLT_REGISTER_CLASS(cTestHeldCopyable);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cTestUncopyable);

namespace {

class ObjectCopyTest : public ::testing::Test {
protected:
    ObjectCopyTest()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        g_copyLog.clear();
    }
};

TEST_F(ObjectCopyTest, CloneMakesAFixedUpObjectOfTheSameClass)
{
    struct Case {
        const cClassRecord* cls;
        int sourcePool;
        int pool;
        int expectedPool;
        const char* why;
    };
    // Pool -1 keeps the source's pool 9 and 14 moves it; the held-reference class checks that the
    // result outlives the context.
    const Case cases[] = {
        {cTestCopyable::Class(), 9, -1, 9, "pool -1 is the source's pool"},
        {cTestCopyable::Class(), 9, 14, 14, "an explicit pool"},
        {cTestHeldCopyable::Class(), 9, -1, 9, "created through a held reference, alive after the copy"},
    };
    for (const Case& c : cases) {
        g_copyLog.clear();
        cObject* source = cClassRecord::CreateInstance(c.cls, c.sourcePool);
        // kObjectFromFile on the source makes the log read "file" and lets the test see that the
        // copy lost the flag.
        source->SetFlags(kObjectFromFile | kObjectInitialised);
        cObject* copy = CloneObject(source, nullptr, c.pool);
        ASSERT_NE(copy, nullptr) << c.why;
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->GetClass(), c.cls) << c.why;
        EXPECT_EQ(copy->PoolIndex(), c.expectedPool) << c.why;
        // The copy comes back with no counted reference, so the test destroys it directly.
        EXPECT_EQ(copy->RefCount(), 0) << c.why;
        EXPECT_TRUE(copy->HasFlags(kObjectCopied)) << c.why;
        EXPECT_FALSE(copy->HasFlags(kObjectFromFile)) << c.why;
        EXPECT_EQ(g_copyLog, (std::vector<std::string>{"begin file", "end file"})) << c.why;
        copy->Destroy();
        source->Destroy();
    }
}

TEST_F(ObjectCopyTest, CloneIntoATargetFillsIt)
{
    cTestCopyable source;
    cTestCopyable target;
    // A given target is returned filled and fixed up, logging one begin and one end.
    EXPECT_EQ(CloneObject(&source, &target, -1), &target);
    EXPECT_TRUE(target.HasFlags(kObjectCopied));
    EXPECT_EQ(g_copyLog.size(), 2u);
}

TEST_F(ObjectCopyTest, CopyingAnObjectIntoItselfSharesIt)
{
    cTestCopyable shared;
    EXPECT_EQ(CloneObject(&shared, &shared, -1), &shared);
    // Self-copy enters the object as already fixed up, so there is no notification and no copied
    // flag.
    EXPECT_FALSE(shared.HasFlags(kObjectCopied)) << "not fixed up";
    EXPECT_TRUE(g_copyLog.empty());
}

TEST_F(ObjectCopyTest, ContextCopiesEachSourceOnce)
{
    cTestCopyable source;
    cTestCopyable other;
    cObjectCopy context(0);
    cObject* first = context.CopyNew(&source, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(context.CopyNew(&source, -1), first) << "a source met before";
    EXPECT_EQ(context.CopyOf(&source), first);
    context.Share(&other);
    EXPECT_EQ(context.CopyOf(&other), &other) << "shared, not copied";
    context.FixUp(&source);
    // The second FixUp finds the entry fixed up and returns, so the log stays at two entries.
    context.FixUp(&source);
    EXPECT_EQ(g_copyLog.size(), 2u) << "fixed up once";
    // Taking and dropping one counted reference destroys the copy, which shows no one else held
    // it; the context destructor then skips it as fixed up.
    first->AddRef();
    cWPtr watch(first);
    first->Release();
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(ObjectCopyTest, ContextDestroysCopiesNeverFixedUp)
{
    cTestCopyable source;
    cWPtr orphan;
    {
        cObjectCopy context(0);
        // Created but never fixed up and without a reference, so the context's destructor destroys
        // it and the weak pointer empties.
        orphan = context.CopyNew(&source, -1);
        ASSERT_NE(orphan.Get(), nullptr);
    }
    EXPECT_EQ(orphan.Get(), nullptr);
}

TEST_F(ObjectCopyTest, CloneSharedStoresACountedReference)
{
    cTestCopyable source;
    cObject* slot = nullptr;
    CloneObjectShared(&source, 0, slot);
    ASSERT_NE(slot, nullptr);
    // The slot's occupant carries exactly the one reference the slot took.
    EXPECT_EQ(slot->RefCount(), 1);
    cWPtr first(slot);
    // A second clone yields a new object, so the first occupant's only reference is released and
    // it dies.
    CloneObjectShared(&source, 0, slot);
    EXPECT_EQ(first.Get(), nullptr) << "the old occupant was released";
    EXPECT_EQ(slot->RefCount(), 1);
    slot->Release();
}

// Members are stored through the records, as a loader stores them.
void Set(cObject* owner, const char* property, cObject* object, int32_t index = -1)
{
    // Index -1 addresses a non-array property; Insert passes it to append, so Kids keep insertion
    // order.
    owner->GetClass()->Properties().FindProperty(property)->SetObject(owner, index, object);
}

void Insert(cObject* owner, const char* property, cObject* object)
{
    owner->GetClass()->Properties().FindProperty(property)->InsertObjectAt(owner, -1, object);
}

// root (1) - child a (2), link -> a, kids [b (3) -> c, c (4) -> outside], shared -> s, global -> g
TEST_F(ObjectCopyTest, DeepCopyCopiesOwnedMembersAndFollowsInternalReferences)
{
    cGlobalObjectManager manager;
    cTestNode* root = MakeNode(1);
    cTestNode* a = MakeNode(2);
    cTestNode* b = MakeNode(3);
    cTestNode* c = MakeNode(4);
    cTestNode* outside = MakeNode(8);
    cTestNode* s = MakeNode(9);
    cGlobalObject global;
    global.SetGlobalID(77);
    Set(root, "Child", a);
    Set(root, "Link", a);
    Insert(root, "Kids", b);
    Insert(root, "Kids", c);
    Set(b, "Link", c);
    Set(c, "Link", outside);
    Set(root, "Shared", s);
    Set(root, "Global", &global);

    // Pool 14 for members copied new, so the copied members must report pool 14.
    cTestNode* copy = AsNode(CloneObject(root, nullptr, 14));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->value, 1.0f);
    cTestNode* aCopy = copy->child;
    ASSERT_NE(aCopy, nullptr);
    EXPECT_NE(aCopy, a) << "an owned member is copied";
    EXPECT_EQ(aCopy->value, 2.0f);
    EXPECT_EQ(aCopy->owner.Get(), copy) << "owner pointer of the copy";
    EXPECT_EQ(aCopy->RefCount(), -1);
    EXPECT_TRUE(aCopy->HasFlags(kObjectCopied)) << "members are fixed up";
    EXPECT_EQ(aCopy->PoolIndex(), 14) << "members go to the copy's pool";
    // Link refers to a, which Child already copied, so fix-up maps the reference to that same
    // copy.
    EXPECT_EQ(copy->link.Get(), aCopy) << "two properties referring to one member: one copy referred to twice";
    ASSERT_EQ(copy->kids.Count(), 2);
    cTestNode* bCopy = copy->kids[0];
    cTestNode* cCopy = copy->kids[1];
    EXPECT_NE(bCopy, b);
    EXPECT_NE(cCopy, c);
    EXPECT_EQ(bCopy->value, 3.0f);
    EXPECT_EQ(cCopy->value, 4.0f);
    EXPECT_EQ(bCopy->owner.Get(), copy);
    EXPECT_EQ(cCopy->RefCount(), -1);
    EXPECT_EQ(bCopy->link.Get(), cCopy) << "a weak reference between members follows the copies";
    // outside was never entered by the context, so MapReference leaves the link pointing at it.
    EXPECT_EQ(cCopy->link.Get(), outside) << "a reference out of the copied graph stays";
    EXPECT_EQ(copy->shared, s) << "attribute 30 shares the member instead of copying it";
    // root holds one reference to s and the copy a second; destroying the copy drops it back to 1.
    EXPECT_EQ(s->RefCount(), 2) << "the copy holds a reference of its own";
    EXPECT_EQ(copy->global.object, &global) << "a global reference outside the graph stays";
    EXPECT_EQ(copy->global.id, 77u);
    EXPECT_EQ(root->child, a) << "the source is unchanged";
    EXPECT_EQ(a->owner.Get(), root);

    copy->Destroy();
    EXPECT_EQ(s->RefCount(), 1);
    // Destroying root also destroys its owned child and releases s; outside has no owner and is
    // destroyed by itself.
    root->Destroy();
    outside->Destroy();
}

TEST_F(ObjectCopyTest, CopyOnRequestPropertiesFollowTheContextFlag)
{
    struct Case {
        uint32_t flags;
        bool copied;
        const char* why;
    };
    const Case cases[] = {
        {0, false, "attribute 28 is skipped by default"},
        {kCopyOnRequestProperties, true, "and copied on request"},
    };
    for (const Case& c : cases) {
        cTestNode* source = MakeNode(1);
        Set(source, "Cache", MakeNode(5));
        cObject* slot = nullptr;
        // Copy-on-request follows the context flags, which CloneObjectShared passes through while
        // CloneObject always uses 0.
        CloneObjectShared(source, c.flags, slot);
        ASSERT_NE(slot, nullptr) << c.why;
        cTestNode* cache = AsNode(slot)->cache;
        EXPECT_EQ(cache != nullptr, c.copied) << c.why;
        if (cache != nullptr) {
            EXPECT_NE(cache, source->cache) << c.why;
            EXPECT_EQ(cache->value, 5.0f) << c.why;
            // The requested copy belongs to the clone in the slot, as its owner pointer shows.
            EXPECT_EQ(cache->owner.Get(), slot) << c.why;
        }
        slot->Release();
        source->Destroy();
    }
}

cTestRack* MakeRack(std::initializer_list<float> values, bool withFrame)
{
    auto* made = static_cast<cTestRack*>(cClassRecord::CreateInstance(cTestRack::Class(), 0));
    if (withFrame) {
        // Frame's value is the slot count, e.g. 3 for {1, 2, 3}; a negative value leaves its slot
        // null, and the plate also takes the count.
        Set(made, "Frame", MakeNode(values.size()));
    }
    for (float value : values) {
        Insert(made, "Slots", value < 0 ? nullptr : MakeNode(value));
    }
    made->plate.value = values.size();
    return made;
}

TEST_F(ObjectCopyTest, CopyIntoExistingMembersKeepsTheTargetsMembersAndCount)
{
    cTestRack* source = MakeRack({1, 2, 3}, true);
    cTestRack* target = MakeRack({0, 0}, true);
    cObject* frame = target->frame;
    cObject* firstSlot = target->slots[0];
    EXPECT_EQ(CloneObject(source, target, -1), target);
    EXPECT_EQ(target->frame, frame) << "the target's own member";
    // The source frame's value is the source count 3, copied into the target's own frame.
    EXPECT_EQ(AsNode(frame)->value, 3.0f) << "filled from the source's member";
    // The source has 3 slots and the target 2, so only indices 0 and 1 are copied and the target
    // keeps count 2 and its own node at 0.
    ASSERT_EQ(target->slots.Count(), 2) << "the target's count";
    EXPECT_EQ(target->slots[0], firstSlot);
    EXPECT_EQ(target->slots[0]->value, 1.0f);
    EXPECT_EQ(target->slots[1]->value, 2.0f);
    EXPECT_EQ(target->plate.value, 3.0f) << "an embedded member is filled in place";
    EXPECT_TRUE(target->plate.HasFlags(kObjectCopied));
    source->Destroy();
    target->Destroy();
}

// Where the target has no member of its own, a new copy takes the place, instead of nothing or a
// copy that nobody holds.
TEST_F(ObjectCopyTest, CopyIntoExistingMembersCopiesNewWhereTheTargetHasNone)
{
    cTestRack* source = MakeRack({1, 2}, true);
    // The target has no frame and a null second slot; CopyInto gets a null destination there,
    // enters nothing, and CopyNew makes the copy that the kind stores.
    cTestRack* target = MakeRack({0, -1}, false);
    EXPECT_EQ(CloneObject(source, target, -1), target);
    ASSERT_NE(target->frame, nullptr);
    EXPECT_NE(target->frame, source->frame);
    EXPECT_EQ(target->frame->value, 2.0f);
    EXPECT_EQ(target->frame->RefCount(), -1);
    ASSERT_EQ(target->slots.Count(), 2);
    ASSERT_NE(target->slots[1], nullptr);
    EXPECT_NE(target->slots[1], source->slots[1]);
    EXPECT_EQ(target->slots[1]->value, 2.0f);
    EXPECT_EQ(target->slots[1]->owner.Get(), target);
    source->Destroy();
    target->Destroy();
}

TEST_F(ObjectCopyTest, ClassWithoutFactoryGivesNoCopy)
{
    cTestUncopyable source;
    // Without a factory CopyNew creates nothing, so no copy is entered and CloneObject returns
    // null.
    EXPECT_EQ(CloneObject(&source, nullptr, -1), nullptr);
}

}  // namespace
