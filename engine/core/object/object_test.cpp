#include "engine/core/object/object.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// Registered before its parent in this file: registration must not depend on the order.
class cTestGadget;

class cTestThing : public cObject {
    BRISOLT_CLASS(cTestThing, cObject);

public:
    explicit cTestThing(const char* tag = "thing") : m_tag(tag) {}
    ~cTestThing() override { g_log.push_back(std::string("destroyed ") + m_tag); }
    void SetupProperties(int flag) override { g_log.push_back(std::string("setup ") + std::to_string(flag)); }
    void Init() override
    {
        cObject::Init();
        g_log.push_back(std::string("init ") + m_tag);
    }
    void SetTag(const char* tag) { m_tag = tag; }

private:
    const char* m_tag;
};

class cTestGadget : public cTestThing {
    BRISOLT_CLASS(cTestGadget, cTestThing);
};

class cTestAbstractThing : public cTestThing {
    BRISOLT_CLASS(cTestAbstractThing, cTestThing);
};

// Classes whose initialisation order (class attribute 65) is 5 and 2; cTestThing has none (0).
class cTestEarly : public cTestThing {
    BRISOLT_CLASS(cTestEarly, cTestThing);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        static cAttributeInt order(kClassAttrInitOrder, 5);
        record.Attributes().Insert(&order);
    }
};

class cTestMiddle : public cTestThing {
    BRISOLT_CLASS(cTestMiddle, cTestThing);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        static cAttributeInt order(kClassAttrInitOrder, 2);
        record.Attributes().Insert(&order);
    }
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestGadget);
BRISOLT_REGISTER_CLASS(cTestThing);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cTestAbstractThing);
BRISOLT_REGISTER_CLASS(cTestEarly);
BRISOLT_REGISTER_CLASS(cTestMiddle);

namespace {

class ObjectTest : public ::testing::Test {
protected:
    ObjectTest()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        g_log.clear();
    }
};

TEST_F(ObjectTest, RegistrationRunsOnceAndParentsFirst)
{
    EXPECT_EQ(cTestThing::RegisterClass(), nullptr) << "already registered";
    EXPECT_EQ(cTestGadget::RegisterClass(), nullptr);
    const cClassRecord* thing = cClassRegistry::Global().FindClass("cTestThing");
    ASSERT_EQ(thing, cTestThing::Class());
    EXPECT_EQ(cTestGadget::Class()->Parent(), thing);
    EXPECT_EQ(thing->Parent(), cObject::Class());
    EXPECT_EQ(cObject::Class()->Parent(), nullptr);
    int32_t gadgets = 0;
    for (const cClassRecord* child : thing->Children()) {
        gadgets += child == cTestGadget::Class();
    }
    EXPECT_EQ(gadgets, 1) << "one record for a class registered twice";
    EXPECT_EQ(thing->InstanceSize(), sizeof(cTestThing));
    EXPECT_TRUE(cClassRegistry::Global().FindClass("cAttributeInt") != nullptr) << "other libraries' classes";
}

TEST_F(ObjectTest, ObjectKnowsItsClass)
{
    cTestGadget gadget;
    EXPECT_EQ(gadget.GetClass(), cTestGadget::Class());
    EXPECT_TRUE(gadget.IsA(cTestThing::Class()));
    EXPECT_TRUE(gadget.IsA(cObject::Class()));
    EXPECT_FALSE(gadget.IsA(cTestEarly::Class()));
    EXPECT_FALSE(cTestThing().IsA(cTestGadget::Class()));
}

TEST_F(ObjectTest, ConstructorRecordsTheCurrentPool)
{
    for (int pool : {0, 5, 12, 19}) {
        void* block = AllocFromPool(pool, sizeof(cTestThing));
        ASSERT_NE(block, nullptr);
        auto* thing = new (block) cTestThing();
        EXPECT_EQ(thing->PoolIndex(), pool);
        EXPECT_EQ(thing->Header(), static_cast<uint32_t>(pool)) << "no flags at construction";
        EXPECT_EQ(thing->RefCount(), 0);
        thing->Destroy();
    }
}

TEST_F(ObjectTest, CreateInstanceUsesTheFactoryAndSetsUp)
{
    cObject* object = cClassRecord::CreateInstance(cTestGadget::Class(), 12);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClass(), cTestGadget::Class());
    EXPECT_EQ(object->PoolIndex(), 12);
    EXPECT_EQ(g_log, std::vector<std::string>{"setup 0"});
    object->Destroy();
    EXPECT_EQ(cClassRecord::CreateInstance(cTestAbstractThing::Class(), 0), nullptr) << "no factory";
}

TEST_F(ObjectTest, CreateInstanceIntoReplacesTheSlotsReference)
{
    cObject* slot = nullptr;
    cClassRecord::CreateInstanceInto(cTestThing::Class(), slot, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->RefCount(), 1);
    cObject* first = slot;
    cClassRecord::CreateInstanceInto(cTestGadget::Class(), slot, 0);
    EXPECT_NE(slot, first);
    EXPECT_EQ(slot->GetClass(), cTestGadget::Class());
    EXPECT_EQ(slot->RefCount(), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"setup 0", "destroyed thing", "setup 0"}));
    cClassRecord::CreateInstanceInto(cTestAbstractThing::Class(), slot, 0);
    EXPECT_EQ(slot, nullptr) << "without a factory the slot is released and cleared";
    EXPECT_EQ(g_log.back(), "destroyed thing");
}

TEST_F(ObjectTest, ReleaseDestroysOnlyFromOneToZero)
{
    struct Case {
        int32_t count;
        int releases;
        bool destroyed;
        const char* why;
    };
    const Case cases[] = {
        {-1, 1, false, "member-owned object survives a release"},
        {2, 1, false, "one of two references left"},
        {2, 2, true, "last of two references"},
        {1, 1, true, "single reference"},
    };
    for (const Case& c : cases) {
        auto* thing = new cTestThing();
        thing->SetRefCount(c.count);
        cWPtr watch(thing);
        for (int i = 0; i < c.releases; ++i) {
            thing->Release();
        }
        EXPECT_EQ(watch.Get() == nullptr, c.destroyed) << c.why;
        if (!c.destroyed) {
            delete thing;
        }
    }
}

TEST_F(ObjectTest, DestroyedTargetNullsEveryWeakPointer)
{
    auto* target = new cTestThing();
    cWPtr a(target);
    cWPtr b(target);
    cWPtr c;
    c = b;
    cWPtr other;
    cTestThing survivor;
    other = &survivor;
    target->Destroy();
    for (const cWPtr* weak : {&a, &b, &c}) {
        EXPECT_EQ(weak->Get(), nullptr);
        EXPECT_EQ(weak->Next(), nullptr);
    }
    EXPECT_EQ(other.Get(), &survivor) << "pointers at other objects are untouched";
}

TEST_F(ObjectTest, WeakPointerAssignmentKeepsTheTargetListExact)
{
    cTestThing first;
    cTestThing second;
    cWPtr a(&first);
    cWPtr b(&first);
    auto listOf = [](const cObject& object) {
        std::vector<const cWPtr*> nodes;
        for (const cWPtr* node = object.WeakPtrHead(); node != nullptr; node = node->Next()) {
            nodes.push_back(node);
        }
        return nodes;
    };
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&b, &a})) << "new pointers go to the head";
    a.Assign(&first);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&b, &a})) << "the same target changes nothing";
    b.Assign(&second);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&a}));
    EXPECT_EQ(listOf(second), (std::vector<const cWPtr*>{&b}));
    a.Assign(nullptr);
    EXPECT_TRUE(listOf(first).empty()) << "null unlinks";
    cWPtr::Assign(a, b);
    EXPECT_EQ(listOf(second), (std::vector<const cWPtr*>{&a, &b}));
}

TEST_F(ObjectTest, WeakPointersSurviveArrayGrowth)
{
    cTestThing target;
    cArray<cWPtr> pointers;
    for (int i = 0; i < 20; ++i) {
        pointers.EmplaceBack(&target);
    }
    int32_t linked = 0;
    for (const cWPtr* node = target.WeakPtrHead(); node != nullptr; node = node->Next()) {
        ++linked;
        EXPECT_GE(node, pointers.begin());
        EXPECT_LT(node, pointers.end());
    }
    EXPECT_EQ(linked, 20);
    pointers.Clear();
    EXPECT_EQ(target.WeakPtrHead(), nullptr);
}

TEST_F(ObjectTest, InitRunsArrayMembersByInitOrderThenArrayOrder)
{
    cTestThing zero("zero");
    cTestEarly fiveA;
    fiveA.SetTag("5a");
    cTestEarly fiveB;
    fiveB.SetTag("5b");
    cTestMiddle two;
    two.SetTag("two");
    cObject* members[] = {&zero, &fiveA, nullptr, &fiveB, &two};
    cObject::InitArrayMembers(members, 5, false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"init 5a", "init 5b", "init two", "init zero"}));
    EXPECT_TRUE(two.HasFlags(kObjectInitialised));

    g_log.clear();
    cTestMiddle fresh;
    fresh.SetTag("fresh");
    cObject* again[] = {&fiveA, &fresh};
    cObject::InitArrayMembers(again, 2, true);
    EXPECT_EQ(g_log, std::vector<std::string>{"init fresh"}) << "initialised members are skipped";
}

TEST_F(ObjectTest, DefaultTextIsEmpty)
{
    cTestThing thing;
    EXPECT_TRUE(thing.GetText().IsEmpty());
}

}  // namespace
