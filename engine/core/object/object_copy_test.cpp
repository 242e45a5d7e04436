#include "engine/core/object/object_copy.h"

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_test_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    static void DeclareProperties(cClassRecord& record) { record.Attributes().Set(kClassAttrCreateByReference); }
};

class cTestUncopyable : public cObject {
    BRISOLT_CLASS(cTestUncopyable, cObject);
};

// Test kinds that copy as the real kinds do: a float by value; an owned pointer (and array) whose
// copy is the mapped source member, fixed up; a reference or shared pointer that follows the
// copy of its target when the target was copied, else keeps the target.
class cTestCopiedFloatKind : public cTestKind {
public:
    cTestCopiedFloatKind(const char* name, cValueLocation<float> location) : cTestKind(name), m_location(location) {}

    void Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const override
    {
        m_location.Set(destination, m_location.Get(source));
    }

private:
    cValueLocation<float> m_location;
};

void Adopt(cObject* owner, cObject* member)
{
    member->MarkMemberOwned();
    cObject::SetOwner(member, owner);
}

class cTestOwnedKind : public cTestKind {
public:
    cTestOwnedKind(const char* name, cValueLocation<cObject*> location)
        : cTestKind(name, kPropertyObject | kPropertyOwned), m_location(location)
    {
    }

    cObject* GetObject(const cObject* owner, int32_t) const override { return m_location.Get(owner); }
    void SetObject(cObject* owner, int32_t, cObject* object) const override
    {
        cObject* old = m_location.Get(owner);
        if (old != object && old != nullptr) {
            old->Destroy();
        }
        m_location.Set(owner, object);
        if (object != nullptr) {
            Adopt(owner, object);
        }
    }
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const override
    {
        cObject* member = m_location.Get(source);
        cObject* copy = context.CopyOf(member);
        if (copy == nullptr) {
            return;
        }
        if (!HasAttribute(kPropAttrCopyIntoExisting)) {
            SetObject(destination, -1, copy);
        }
        context.FixUp(member);
    }

private:
    cValueLocation<cObject*> m_location;
};

class cTestOwnedArrayKind : public cTestKind {
public:
    cTestOwnedArrayKind(const char* name, cArrayLocation<cObject*> location)
        : cTestKind(name, kPropertyObject | kPropertyOwned | kPropertyElements), m_location(location)
    {
    }

    int32_t GetCount(const cObject* owner) const override { return m_location.Count(owner); }
    cObject* GetObject(const cObject* owner, int32_t index) const override { return m_location.Read(owner, index); }
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const override
    {
        bool intoExisting = HasAttribute(kPropAttrCopyIntoExisting);
        if (!intoExisting) {
            for (int32_t i = 0; i < m_location.Count(destination); ++i) {
                m_location.Read(destination, i)->Destroy();
            }
            m_location.Clear(destination);
        }
        for (int32_t i = 0; i < m_location.Count(source); ++i) {
            cObject* element = m_location.Read(source, i);
            cObject* copy = context.CopyOf(element);
            context.FixUp(element);
            if (!intoExisting && copy != nullptr) {
                m_location.Insert(destination, -1, copy);
                Adopt(destination, copy);
            }
        }
    }

private:
    cArrayLocation<cObject*> m_location;
};

class cTestReferenceKind : public cTestObjectKind {
public:
    cTestReferenceKind(const char* name, cValueLocation<cObject*> location, uint32_t flags)
        : cTestObjectKind(name, location, flags)
    {
    }

    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const override
    {
        cObject* target = GetObject(source, -1);
        cObject* copy = context.CopyOf(target);
        SetObject(destination, -1, copy != nullptr ? copy : target);
        context.FixUp(target);
    }
};

// A node of a copied graph: owned members (child, kids, cache), references (owner, link) and a
// shared member.
class cTestNode : public cObject {
    BRISOLT_CLASS(cTestNode, cObject);

public:
    ~cTestNode() override
    {
        delete child;
        delete cache;
        for (cObject* kid : kids) {
            delete kid;
        }
    }
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cTestReferenceKind>("Owner", &cTestNode::owner, kPropertyObject | kPropertyReference)
            .Flag(kPropAttrOwnerPointer);
        declare.Add<cTestCopiedFloatKind>("Value", &cTestNode::value);
        declare.Add<cTestOwnedKind>("Child", &cTestNode::child);
        declare.Add<cTestReferenceKind>("Link", &cTestNode::link, kPropertyObject | kPropertyReference);
        declare.Add<cTestOwnedArrayKind>("Kids", &cTestNode::kids);
        declare.Add<cTestReferenceKind>("Shared", &cTestNode::shared, kPropertyObject | kPropertyShared)
            .Flag(kPropAttrSharedReference);
        declare.Add<cTestOwnedKind>("Cache", &cTestNode::cache).Flag(kPropAttrCopyOnRequest);
    }

    cObject* owner = nullptr;
    float value = 0.0f;
    cObject* child = nullptr;
    cObject* link = nullptr;
    cArray<cObject*> kids;
    cObject* shared = nullptr;
    cObject* cache = nullptr;
};

// Members that a copy fills in place (attribute 29): the frame and the first slots.
class cTestRack : public cObject {
    BRISOLT_CLASS(cTestRack, cObject);

public:
    ~cTestRack() override
    {
        delete frame;
        for (cObject* slot : slots) {
            delete slot;
        }
    }
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cTestOwnedKind>("Frame", &cTestRack::frame).Flag(kPropAttrCopyIntoExisting);
        declare.Add<cTestOwnedArrayKind>("Slots", &cTestRack::slots).Flag(kPropAttrCopyIntoExisting);
    }

    cObject* frame = nullptr;
    cArray<cObject*> slots;
};

cTestNode* MakeNode(float value)
{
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
    const Case cases[] = {
        {cTestCopyable::Class(), 9, -1, 9, "pool -1 is the source's pool"},
        {cTestCopyable::Class(), 9, 14, 14, "an explicit pool"},
        {cTestHeldCopyable::Class(), 9, -1, 9, "created through a held reference, alive after the copy"},
    };
    for (const Case& c : cases) {
        g_copyLog.clear();
        cObject* source = cClassRecord::CreateInstance(c.cls, c.sourcePool);
        source->SetFlags(kObjectFromFile | kObjectInitialised);
        cObject* copy = CloneObject(source, nullptr, c.pool);
        ASSERT_NE(copy, nullptr) << c.why;
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->GetClass(), c.cls) << c.why;
        EXPECT_EQ(copy->PoolIndex(), c.expectedPool) << c.why;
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
    EXPECT_EQ(CloneObject(&source, &target, -1), &target);
    EXPECT_TRUE(target.HasFlags(kObjectCopied));
    EXPECT_EQ(g_copyLog.size(), 2u);
}

TEST_F(ObjectCopyTest, CopyingAnObjectIntoItselfSharesIt)
{
    cTestCopyable shared;
    EXPECT_EQ(CloneObject(&shared, &shared, -1), &shared);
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
    context.FixUp(&source);
    EXPECT_EQ(g_copyLog.size(), 2u) << "fixed up once";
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
    EXPECT_EQ(slot->RefCount(), 1);
    cWPtr first(slot);
    CloneObjectShared(&source, 0, slot);
    EXPECT_EQ(first.Get(), nullptr) << "the old occupant was released";
    EXPECT_EQ(slot->RefCount(), 1);
    slot->Release();
}

// root (1) - child a (2), link -> a, kids [b (3) -> c, c (4) -> outside], shared -> s
TEST_F(ObjectCopyTest, DeepCopyCopiesOwnedMembersAndFollowsInternalReferences)
{
    cTestNode* root = MakeNode(1);
    cTestNode* a = MakeNode(2);
    cTestNode* b = MakeNode(3);
    cTestNode* c = MakeNode(4);
    cTestNode* outside = MakeNode(8);
    cTestNode* s = MakeNode(9);
    root->child = a;
    Adopt(root, a);
    root->link = a;
    for (cTestNode* kid : {b, c}) {
        root->kids.PushBack(kid);
        Adopt(root, kid);
    }
    b->link = c;
    c->link = outside;
    root->shared = s;

    cTestNode* copy = AsNode(CloneObject(root, nullptr, 14));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->value, 1.0f);
    cTestNode* aCopy = AsNode(copy->child);
    ASSERT_NE(aCopy, nullptr);
    EXPECT_NE(aCopy, a) << "an owned member is copied";
    EXPECT_EQ(aCopy->value, 2.0f);
    EXPECT_EQ(aCopy->owner, copy) << "owner pointer of the copy";
    EXPECT_EQ(aCopy->RefCount(), -1);
    EXPECT_TRUE(aCopy->HasFlags(kObjectCopied)) << "members are fixed up";
    EXPECT_EQ(aCopy->PoolIndex(), 14) << "members go to the copy's pool";
    EXPECT_EQ(copy->link, aCopy) << "two properties referring to one member: one copy referred to twice";
    ASSERT_EQ(copy->kids.Count(), 2);
    cTestNode* bCopy = AsNode(copy->kids[0]);
    cTestNode* cCopy = AsNode(copy->kids[1]);
    EXPECT_NE(bCopy, b);
    EXPECT_NE(cCopy, c);
    EXPECT_EQ(bCopy->value, 3.0f);
    EXPECT_EQ(cCopy->value, 4.0f);
    EXPECT_EQ(bCopy->link, cCopy) << "a reference between members follows the copies";
    EXPECT_EQ(cCopy->link, outside) << "a reference out of the copied graph stays";
    EXPECT_EQ(copy->shared, s) << "attribute 30 shares the member instead of copying it";
    EXPECT_EQ(root->child, a) << "the source is unchanged";
    EXPECT_EQ(a->owner, root);

    copy->Destroy();
    root->Destroy();
    outside->Destroy();
    s->Destroy();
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
        source->cache = MakeNode(5);
        Adopt(source, source->cache);
        cObject* slot = nullptr;
        CloneObjectShared(source, c.flags, slot);
        ASSERT_NE(slot, nullptr) << c.why;
        cTestNode* cache = AsNode(AsNode(slot)->cache);
        EXPECT_EQ(cache != nullptr, c.copied) << c.why;
        if (cache != nullptr) {
            EXPECT_NE(cache, source->cache) << c.why;
            EXPECT_EQ(cache->value, 5.0f) << c.why;
        }
        slot->Release();
        source->Destroy();
    }
}

TEST_F(ObjectCopyTest, CopyIntoExistingMembersKeepsTheTargetsMembersAndCount)
{
    auto rack = [](std::initializer_list<float> values) {
        auto* made = static_cast<cTestRack*>(cClassRecord::CreateInstance(cTestRack::Class(), 0));
        made->frame = MakeNode(values.size());
        Adopt(made, made->frame);
        for (float value : values) {
            made->slots.PushBack(MakeNode(value));
            Adopt(made, made->slots.Back());
        }
        return made;
    };
    cTestRack* source = rack({1, 2, 3});
    cTestRack* target = rack({0, 0});
    cObject* frame = target->frame;
    cObject* firstSlot = target->slots[0];
    EXPECT_EQ(CloneObject(source, target, -1), target);
    EXPECT_EQ(target->frame, frame) << "the target's own member";
    EXPECT_EQ(AsNode(frame)->value, 3.0f) << "filled from the source's member";
    ASSERT_EQ(target->slots.Count(), 2) << "the target's count";
    EXPECT_EQ(target->slots[0], firstSlot);
    EXPECT_EQ(AsNode(target->slots[0])->value, 1.0f);
    EXPECT_EQ(AsNode(target->slots[1])->value, 2.0f);
    source->Destroy();
    target->Destroy();
}

TEST_F(ObjectCopyTest, ClassWithoutFactoryGivesNoCopy)
{
    cTestUncopyable source;
    EXPECT_EQ(CloneObject(&source, nullptr, -1), nullptr);
}

}  // namespace
