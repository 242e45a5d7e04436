/*
 * Tests the object core: class registration and hierarchy, construction and factories, reference
 * counting, weak pointer lists, Init order, member ownership and owner links, global reference
 * relinking, memory counting and path resolution. The test classes write to a shared log from
 * their setup, Init and destructor, so a test can check the order of calls by comparing that log.
 * cTestAssembly has members of every declared kind, so most tests exercise the reflection-driven
 * paths through it. The fixture finalizes the class hierarchy and clears the log before each test,
 * which makes every test start from the same state.
 */
#include "engine/core/object/object.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/object_set.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_test_kind.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected sequences in the tests are compared against this log. It is cleared before each
// test and again inside tests before the calls under check.
std::vector<std::string> g_log;

// Registered before its parent in this file: registration must not depend on the order.
class cTestGadget;

class cTestThing : public cObject {
    BRISOLT_CLASS(cTestThing, cObject);

public:
    explicit cTestThing(const char* tag = "thing") : m_tag(tag) {}
    // Logging the tag lets a test see which object was destroyed and in what order.
    ~cTestThing() override { g_log.push_back(std::string("destroyed ") + m_tag); }
    // The base is not called, so a plain thing sets up no members. It only records the flag it was
    // given, which shows in the log as "setup N".
    void SetupProperties(int flag) override { g_log.push_back(std::string("setup ") + std::to_string(flag)); }
    // The base runs first, so anything it initialises logs before this object's own "init" line;
    // the owner's line therefore comes last.
    void Init() override
    {
        cObject::Init();
        g_log.push_back(std::string("init ") + m_tag);
    }
    void SetTag(const char* tag) { m_tag = tag; }
    const char* Tag() const { return m_tag; }

private:
    const char* m_tag;
};

class cTestGadget : public cTestThing {
    BRISOLT_CLASS(cTestGadget, cTestThing);
};

// It is registered without a factory, which makes CreateInstance return null for it.
class cTestAbstractThing : public cTestThing {
    BRISOLT_CLASS(cTestAbstractThing, cTestThing);
};

// Classes whose initialisation order (class attribute 65) is 5 and 2; cTestThing has none (0).
class cTestEarly : public cTestThing {
    BRISOLT_CLASS(cTestEarly, cTestThing);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        // The attribute is static because the record keeps its address after this function
        // returns.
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

// An object property that counts the memory of the object it holds.
class cTestCountingKind : public cTestObjectKind {
public:
    using cTestObjectKind::cTestObjectKind;

    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override
    {
        cObject* object = GetObject(owner, -1);
        // The visited set is passed on, so a reference that leads back to an object already
        // counted adds nothing.
        return object != nullptr ? object->GetMemoryUsage(visited, mode) : 0;
    }
};

// A global reference stored as {object, id} in its owner.
class cTestGlobalRefKind : public cTestKind, public cGlobalRefLocation {
public:
    // The member pointer of any owner class C is cast to one of cObject, so a single kind serves
    // every class that stores a cGlobalRef.
    template <typename C>
    cTestGlobalRefKind(const char* name, cGlobalRef C::*pair)
        : cTestKind(name, kPropertyGlobal | kPropertyGlobalArray), m_pair(static_cast<cGlobalRef cObject::*>(pair))
    {
    }

    // The index is ignored because the property holds a single reference.
    cObject* GetObject(const cObject* owner, int32_t) const override { return (owner->*m_pair).object; }
    cGlobalRef* GlobalRef(cObject* owner) const override { return &(owner->*m_pair); }

private:
    cGlobalRef cObject::*m_pair;
};

// A member with a pointer back to its owner and a reference to anything.
class cTestPart : public cTestThing {
    BRISOLT_CLASS(cTestPart, cTestThing);

public:
    explicit cTestPart(const char* tag = "part") : cTestThing(tag) {}
    // Owner is marked as the owner pointer, which SetOwner fills in. Link is a counting reference,
    // so memory counting follows it.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cTestObjectKind>("Owner", &cTestPart::owner).Flag(kPropAttrOwnerPointer);
        declare.Add<cTestCountingKind>("Link", &cTestPart::link, kPropertyObject | kPropertyReference);
    }
    void SetupProperties(int flag) override
    {
        cObject::SetupProperties(flag);
        g_log.push_back(std::string("setup ") + Tag() + " " + std::to_string(flag));
    }

    cObject* owner = nullptr;
    cObject* link = nullptr;
};

// Parts whose owner must be a cTestAssembly, or a class derived from it unless exact.
template <bool Exact>
void DeclareHolder(cClassRecord& record)
{
    // Each instantiation of this template has its own static attribute, so the exact and non-exact
    // holders never share one. SetExact rewrites it on every declaration.
    static cAttributeClass ownerClass("cTestAssembly", kPropAttrOwnerClass);
    ownerClass.SetExact(Exact);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cTestObjectKind>("Holder", &cTestPart::owner).Flag(kPropAttrOwnerPointer);
    // Property() is the property just added, so the owner-class attribute goes onto Holder.
    declare.Property()->Attributes().Insert(&ownerClass);
}

class cTestFussyPart : public cTestPart {
    BRISOLT_CLASS(cTestFussyPart, cTestPart);

public:
    static void DeclareProperties(cClassRecord& record) { DeclareHolder<false>(record); }
};

class cTestExactPart : public cTestPart {
    BRISOLT_CLASS(cTestExactPart, cTestPart);

public:
    static void DeclareProperties(cClassRecord& record) { DeclareHolder<true>(record); }
};

// engine (member, initialised first), wheels (member array of four classes), spare (member
// left alone by Init), shared (counted only on request, skipped by Init once initialised),
// two global references (relinked at Init or not) and a float.
class cTestAssembly : public cTestThing {
    BRISOLT_CLASS(cTestAssembly, cTestThing);

public:
    // There are four wheels of four classes. Renaming the two ordered wheels to w5 and w2 makes
    // their class init order (5 and 2) readable in the log.
    cTestAssembly() : cTestThing("assembly")
    {
        engine = new cTestPart("engine");
        cTestThing* made[] = {new cTestThing("w0"), new cTestEarly(), new cTestPart("wp"), new cTestMiddle()};
        made[1]->SetTag("w5");
        made[3]->SetTag("w2");
        for (cTestThing* wheel : made) {
            wheels.PushBack(wheel);
        }
        spare = new cTestPart("spare");
    }
    // Members are member-owned with a count of -1, and a release does not destroy them, so the
    // assembly deletes them itself.
    ~cTestAssembly() override
    {
        delete engine;
        for (cObject* wheel : wheels) {
            delete wheel;
        }
        delete spare;
    }
    // Only the base runs, so the assembly adds no log line of its own. The lines come from its
    // members.
    void SetupProperties(int flag) override { cObject::SetupProperties(flag); }
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Wheels is declared first, then Engine and Spare, and setup follows this order. Init puts
        // Engine first because of its object order attribute.
        declare.Add<cTestObjectArrayKind>("Wheels", &cTestAssembly::wheels).Flag(kPropAttrMemberObject);
        declare.Add<cTestCountingKind>("Engine", &cTestAssembly::engine)
            .Flag(kPropAttrMemberObject)
            .Attribute<cAttributeInt>(kPropAttrObjectOrder, 5);
        declare.Add<cTestObjectKind>("Spare", &cTestAssembly::spare)
            .Flag(kPropAttrMemberObject)
            .Flag(kPropAttrInitLeaveAlone);
        // Shared is not owned: memory counting follows it only when asked to, and Init skips it
        // when it is already initialised.
        declare.Add<cTestCountingKind>("Shared", &cTestAssembly::shared)
            .Flag(kPropAttrSharedReference)
            .Flag(kPropAttrInitSkipInitialised);
        // Only Home is relinked from its id at Init; Away is left as stored.
        declare.Add<cTestGlobalRefKind>("Home", &cTestAssembly::home).Flag(kPropAttrRelinkAtInit);
        declare.Add<cTestGlobalRefKind>("Away", &cTestAssembly::away);
        declare.Add<cTestFloatKind>("Speed", &cTestAssembly::speed);
    }

    cObject* engine = nullptr;
    cArray<cObject*> wheels;
    cObject* spare = nullptr;
    cObject* shared = nullptr;
    cGlobalRef home;
    cGlobalRef away;
    float speed = 0.0f;
};

// This class derives from the required owner class. It separates the exact owner-class check from
// the non-exact one.
class cTestBigAssembly : public cTestAssembly {
    BRISOLT_CLASS(cTestBigAssembly, cTestAssembly);
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestPart);
BRISOLT_REGISTER_CLASS(cTestFussyPart);
BRISOLT_REGISTER_CLASS(cTestExactPart);
BRISOLT_REGISTER_CLASS(cTestAssembly);
BRISOLT_REGISTER_CLASS(cTestBigAssembly);
BRISOLT_REGISTER_CLASS(cTestGadget);
BRISOLT_REGISTER_CLASS(cTestThing);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cTestAbstractThing);
BRISOLT_REGISTER_CLASS(cTestEarly);
BRISOLT_REGISTER_CLASS(cTestMiddle);

namespace {

class ObjectTest : public ::testing::Test {
protected:
    // Registration happens at namespace scope in no particular order, so the hierarchy is
    // finalized here before any test reads parents or children.
    ObjectTest()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        g_log.clear();
    }
};

TEST_F(ObjectTest, RegistrationRunsOnceAndParentsFirst)
{
    // A second RegisterClass returns null, and the record built the first time stays in use.
    EXPECT_EQ(cTestThing::RegisterClass(), nullptr) << "already registered";
    EXPECT_EQ(cTestGadget::RegisterClass(), nullptr);
    const cClassRecord* thing = cClassRegistry::Global().FindClass("cTestThing");
    ASSERT_EQ(thing, cTestThing::Class());
    EXPECT_EQ(cTestGadget::Class()->Parent(), thing);
    EXPECT_EQ(thing->Parent(), cObject::Class());
    EXPECT_EQ(cObject::Class()->Parent(), nullptr);
    int32_t gadgets = 0;
    // Counting equality, not just finding the gadget, shows that the parent's child list holds no
    // duplicate record.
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
        // The object is built in a block from a known pool. The constructor must read that pool,
        // and the header then holds the pool index with no flags set.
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
    // The factory builds the object in pool 12 and calls SetupProperties(0) once, which a
    // cTestThing logs as "setup 0".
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
    // Into an empty slot: the new object gets a count of 1 from the slot.
    cClassRecord::CreateInstanceInto(cTestThing::Class(), slot, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->RefCount(), 1);
    cObject* first = slot;
    // The first object held the only reference, so it is released and destroyed between the two
    // setups: "setup 0", "destroyed thing", "setup 0".
    cClassRecord::CreateInstanceInto(cTestGadget::Class(), slot, 0);
    EXPECT_NE(slot, first);
    EXPECT_EQ(slot->GetClass(), cTestGadget::Class());
    EXPECT_EQ(slot->RefCount(), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"setup 0", "destroyed thing", "setup 0"}));
    // The gadget's tag is the default "thing", so its destruction logs "destroyed thing" once
    // more.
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
    // Only a release that takes the count from 1 to 0 destroys. From -1 nothing happens, and from
    // 2 a single release leaves 1.
    const Case cases[] = {
        {-1, 1, false, "member-owned object survives a release"},
        {2, 1, false, "one of two references left"},
        {2, 2, true, "last of two references"},
        {1, 1, true, "single reference"},
    };
    for (const Case& c : cases) {
        auto* thing = new cTestThing();
        thing->SetRefCount(c.count);
        // The weak pointer is nulled on destruction, so it reports whether the releases destroyed
        // the object.
        cWPtr watch(thing);
        for (int i = 0; i < c.releases; ++i) {
            thing->Release();
        }
        EXPECT_EQ(watch.Get() == nullptr, c.destroyed) << c.why;
        if (!c.destroyed) {
            // Survivors are deleted directly, because a further release might not destroy them (a
            // count of -1, for one).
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
    // A copy links c into the same target list as b, so destruction must reach it too.
    c = b;
    cWPtr other;
    cTestThing survivor;
    other = &survivor;
    target->Destroy();
    for (const cWPtr* weak : {&a, &b, &c}) {
        EXPECT_EQ(weak->Get(), nullptr);
        // Next is also null, which shows each node was unlinked and not just had its target
        // cleared.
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
    // New pointers are pushed at the head: a links first, then b goes in front of it.
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&b, &a})) << "new pointers go to the head";
    a.Assign(&first);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&b, &a})) << "the same target changes nothing";
    // Retargeting removes b from first's list and pushes it onto second's list.
    b.Assign(&second);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&a}));
    EXPECT_EQ(listOf(second), (std::vector<const cWPtr*>{&b}));
    a.Assign(nullptr);
    EXPECT_TRUE(listOf(first).empty()) << "null unlinks";
    a = b;
    // a is pushed at the head of second's list, ahead of b.
    EXPECT_EQ(listOf(second), (std::vector<const cWPtr*>{&a, &b})) << "a copy links to the source's target";
}

TEST_F(ObjectTest, WeakPointerMoveTakesTheSourcesPlaceInTheList)
{
    cTestThing first;
    cTestThing second;
    cWPtr a(&first);
    cWPtr b(&first);
    cWPtr c(&first);
    auto listOf = [](const cObject& object) {
        std::vector<const cWPtr*> nodes;
        for (const cWPtr* node = object.WeakPtrHead(); node != nullptr; node = node->Next()) {
            nodes.push_back(node);
        }
        return nodes;
    };
    // The moved-to pointer takes b's place: with c, b, a as the list, middle stands where b stood.
    cWPtr middle(std::move(b));
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&c, &middle, &a})) << "a move keeps the list order";
    EXPECT_EQ(b.Get(), nullptr);
    cWPtr head(std::move(c));
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&head, &middle, &a})) << "the head moves too";
    cWPtr elsewhere(&second);
    // elsewhere leaves second's list and takes a's place at the tail of first's list.
    elsewhere = std::move(a);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&head, &middle, &elsewhere}));
    EXPECT_TRUE(listOf(second).empty()) << "move assignment lets go of the old target";
    // head already points at first, so middle's node is unlinked rather than added a second time.
    head = std::move(middle);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&head, &elsewhere})) << "the same target is held once";
    cWPtr none;
    head = std::move(none);
    EXPECT_EQ(listOf(first), (std::vector<const cWPtr*>{&elsewhere})) << "moving a null pointer in unlinks";
}

TEST_F(ObjectTest, WeakPointersSurviveArrayGrowth)
{
    cTestThing target;
    cArray<cWPtr> pointers;
    for (int i = 0; i < 20; ++i) {
        // Twenty insertions make the array grow. Moved elements must relink their nodes, or the
        // list would point into freed storage.
        pointers.EmplaceBack(&target);
    }
    int32_t linked = 0;
    for (const cWPtr* node = target.WeakPtrHead(); node != nullptr; node = node->Next()) {
        ++linked;
        // Every node found from the target lies inside the array's current storage.
        EXPECT_GE(node, pointers.begin());
        EXPECT_LT(node, pointers.end());
    }
    EXPECT_EQ(linked, 20);
    // Clearing destroys every element, and each one unlinks itself, so the list ends empty.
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
    // Members are ordered by class init order, highest first, and ties keep their array order. The
    // null entry is skipped. The orders here are 5, 5, 2 and 0, so the log reads 5a, 5b, two,
    // zero.
    cObject::InitArrayMembers(members, 5, false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"init 5a", "init 5b", "init two", "init zero"}));
    EXPECT_TRUE(two.HasFlags(kObjectInitialised));

    g_log.clear();
    cTestMiddle fresh;
    fresh.SetTag("fresh");
    cObject* again[] = {&fiveA, &fresh};
    // With the skip flag set, fiveA (already initialised) is passed over and only fresh runs.
    cObject::InitArrayMembers(again, 2, true);
    EXPECT_EQ(g_log, std::vector<std::string>{"init fresh"}) << "initialised members are skipped";
}

TEST_F(ObjectTest, SetupPropertiesOwnsSetsUpAndLinksEveryMember)
{
    cObject* object = cClassRecord::CreateInstance(cTestAssembly::Class(), 0);
    ASSERT_NE(object, nullptr);
    auto* assembly = static_cast<cTestAssembly*>(object);
    auto* engine = static_cast<cTestPart*>(assembly->engine);
    auto* wheelPart = static_cast<cTestPart*>(assembly->wheels[2]);
    // Wheels come first as declared: w0, w5 and w2 are plain things that log "setup 0", and wp
    // logs its tag. Engine and spare follow.
    EXPECT_EQ(g_log, (std::vector<std::string>{"setup 0", "setup 0", "setup wp 0", "setup 0", "setup engine 0",
                                                "setup spare 0"}))
        << "member list in declaration order, array elements in array order";
    EXPECT_EQ(engine->owner, assembly);
    EXPECT_EQ(wheelPart->owner, assembly) << "array elements are linked too";
    for (const cObject* member : {assembly->engine, assembly->spare, assembly->wheels[0], assembly->wheels[3]}) {
        // Members are member-owned, with a count of -1; the assembly itself stays at 0 until
        // something references it.
        EXPECT_EQ(member->RefCount(), -1) << "member-owned";
    }
    EXPECT_EQ(assembly->RefCount(), 0);

    g_log.clear();
    assembly->SetupProperties(3);
    // The flag 3 reaches the single members engine and spare, while the array elements are set up
    // with 0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"setup 0", "setup 0", "setup wp 0", "setup 0", "setup engine 3",
                                                "setup spare 3"}))
        << "single members get the caller's flag, array elements 0";
    assembly->Destroy();
}

TEST_F(ObjectTest, OwnerClassAttributeDecidesWhichOwnerTheMemberGets)
{
    cTestAssembly assembly;
    cTestBigAssembly bigAssembly;
    cTestThing stranger;
    struct Case {
        const cClassRecord* memberClass;
        cObject* owner;
        cObject* expected;
        const char* why;
    };
    const Case cases[] = {
        {cTestPart::Class(), &stranger, &stranger, "no owner class required"},
        {cTestFussyPart::Class(), &assembly, &assembly, "the required class"},
        {cTestFussyPart::Class(), &bigAssembly, &bigAssembly, "derived from the required class"},
        {cTestFussyPart::Class(), &stranger, nullptr, "an unrelated owner becomes null"},
        {cTestExactPart::Class(), &assembly, &assembly, "exact: the class itself"},
        {cTestExactPart::Class(), &bigAssembly, nullptr, "exact: a derived owner becomes null"},
        {cTestFussyPart::Class(), nullptr, nullptr, "null stays null"},
    };
    for (const Case& c : cases) {
        auto* part = static_cast<cTestPart*>(cClassRecord::CreateInstance(c.memberClass, 0));
        ASSERT_NE(part, nullptr) << c.why;
        // owner is preset to a non-null value, so each case shows what SetOwner wrote, including a
        // write of null.
        part->owner = &stranger;
        cObject::SetOwner(part, c.owner);
        EXPECT_EQ(part->owner, c.expected) << c.why;
        part->Destroy();
    }
    cTestThing plain;
    cObject::SetOwner(&plain, &assembly);  // a class without owner pointer: nothing to do
}

TEST_F(ObjectTest, InitRunsMembersInObjectOrderBeforeTheOwnersOwnCode)
{
    struct Case {
        bool sharedInitialised;
        std::vector<std::string> expected;
        const char* why;
    };
    // Engine comes first because of its object order. Then comes declaration order: the wheels (in
    // class init order 5, 2, 0, 0), then shared. The owner's own line is last because
    // cTestThing::Init logs after the base.
    const Case cases[] = {
        {false, {"init engine", "init w5", "init w2", "init w0", "init wp", "init shared", "init assembly"},
         "attribute 95 first (engine), then declaration order; wheels by class init order"},
        {true, {"init engine", "init w5", "init w2", "init w0", "init wp", "init assembly"},
         "attribute 31 skips a member already initialised"},
    };
    for (const Case& c : cases) {
        cTestAssembly assembly;
        cTestThing shared("shared");
        if (c.sharedInitialised) {
            shared.SetFlags(kObjectInitialised);
        }
        assembly.shared = &shared;
        g_log.clear();
        assembly.Init();
        EXPECT_EQ(g_log, c.expected) << c.why;
        EXPECT_TRUE(assembly.HasFlags(kObjectInitialised));
        // Spare is flagged to be left alone and is never initialised, in either case.
        EXPECT_FALSE(assembly.spare->HasFlags(kObjectInitialised)) << "attribute 32 leaves the member alone";
    }
}

TEST_F(ObjectTest, InitRelinksGlobalReferencesFromTheirStoredIds)
{
    // A manager and two global objects with ids 70 and 71 exist for all the cases.
    cGlobalObjectManager manager;
    cGlobalObject holder;
    holder.SetGlobalID(70);
    cGlobalObject renamed;
    renamed.SetGlobalID(71);
    struct Case {
        cGlobalRef home;
        cGlobalObject* expected;
        const char* why;
    };
    const Case cases[] = {
        {{nullptr, 70}, &holder, "only the id was read: linked"},
        {{&holder, 70}, &holder, "object and id agree: kept"},
        {{&renamed, 70}, &holder, "the object holds another id now: looked up again"},
        {{&holder, 99}, nullptr, "an id nothing holds gives null"},
        {{nullptr, 0}, nullptr, "no reference"},
    };
    for (const Case& c : cases) {
        cTestAssembly assembly;
        assembly.home = c.home;
        assembly.away = {nullptr, 70};
        assembly.Init();
        EXPECT_EQ(assembly.home.object, c.expected) << c.why;
        // Relinking only changes the object; the id is left as stored in every case.
        EXPECT_EQ(assembly.home.id, c.home.id) << "the id stays: " << c.why;
        // Away holds id 70, which would resolve to holder, but it is not flagged for relinking.
        EXPECT_EQ(assembly.away.object, nullptr) << "without attribute 26 nothing is relinked";
    }
}

TEST_F(ObjectTest, MemoryUsageCountsMembersOnceAndSharedOnesOnRequest)
{
    cTestAssembly assembly;
    cTestPart shared("shared");
    assembly.shared = &shared;
    static_cast<cTestPart*>(assembly.engine)->link = &assembly;  // a cycle back to the owner
    struct Case {
        uint32_t flags;
        uint32_t expected;
        const char* why;
    };
    // Only the counting kinds are followed, so the wheels and spare add nothing. The total is the
    // assembly plus its engine, and the shared part is added on request.
    const uint32_t own = sizeof(cTestAssembly) + sizeof(cTestPart);
    const Case cases[] = {
        {0, own, "the owner and its engine; the cycle back counts nothing"},
        {kMemoryUsageShared, own + sizeof(cTestPart), "the shared member on request"},
    };
    for (const Case& c : cases) {
        cObjectSet visited;
        EXPECT_EQ(assembly.GetMemoryUsage(&visited, c.flags), c.expected) << c.why;
        // A second call with the same set counts 0, because the assembly is already in it.
        EXPECT_EQ(assembly.GetMemoryUsage(&visited, c.flags), 0u) << "visited already: " << c.why;
        // Without a set the total is the same, so the cycle from engine back to the assembly still
        // adds nothing.
        EXPECT_EQ(assembly.GetMemoryUsage(nullptr, c.flags), c.expected) << "without a set: " << c.why;
    }
}

TEST_F(ObjectTest, ResolvePathClimbsOwnersThenFollowsObjectProperties)
{
    cGlobalObject home;
    cTestAssembly assembly;
    auto* engine = static_cast<cTestPart*>(assembly.engine);
    engine->owner = &assembly;
    cTestThing target("target");
    engine->link = &target;
    assembly.home.object = &home;
    struct Case {
        const char* path;
        cObject* start;
        int32_t levels;
        cObject* expected;
        const char* why;
    };
    // levels climbs owner pointers first, then the path follows object properties one '/' segment
    // at a time. For example, "Engine" from engine with 1 climbs to the assembly and comes back
    // down to engine.
    const Case cases[] = {
        {"", engine, 0, engine, "empty path, no climb: the start"},
        {"", engine, 1, &assembly, "one level up"},
        {"", engine, 2, nullptr, "the owner has no owner pointer"},
        {"Engine", &assembly, 0, engine, "an owned member"},
        {"Engine/Link", &assembly, 0, &target, "a reference one level down"},
        {"Engine", engine, 1, engine, "up, then down again"},
        {"Home", &assembly, 0, &home, "a global reference"},
        {"Wheels", &assembly, 0, nullptr, "arrays do not qualify"},
        {"Speed", &assembly, 0, nullptr, "not an object"},
        {"Shared", &assembly, 0, nullptr, "holds null"},
        {"Gearbox", &assembly, 0, nullptr, "no such property"},
        {"Engine/", &assembly, 0, nullptr, "an empty segment names nothing"},
        {"Engine", nullptr, 0, nullptr, "no start"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cObject::ResolvePath(c.path, c.start, c.levels), c.expected) << c.path << ": " << c.why;
    }
}

TEST_F(ObjectTest, DefaultTextIsEmpty)
{
    cTestThing thing;
    EXPECT_TRUE(thing.GetText().IsEmpty());
}

}  // namespace
