/*
 * Tests the pointer properties through the records registered for a holder class, looking each up
 * by name and driving it only through the cProperty interface. The holder has one member of each
 * single kind plus an owned and a shared array. The fixture makes a fresh holder per test and
 * destroys it afterwards, and the holder's destructor lets go of whatever Owned and Shared still
 * hold. A child class re-declares two records as inherited, and a class that no typed member can
 * hold checks class filtering.
 */
#include "engine/core/reflection/property_pointer.h"

#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer_array.h"

#include <gtest/gtest.h>

namespace {

class cTestHolder : public cObject {
    BRISOLT_CLASS(cTestHolder, cObject);

public:
    // Whatever the Owned and Shared records left in the members is destroyed or released here,
    // matching the owned and shared kinds' rules.
    ~cTestHolder() override
    {
        if (owned != nullptr) {
            owned->Destroy();
        }
        if (shared != nullptr) {
            shared->Release();
        }
    }
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // The tests expect an owned store to point this member at the holder.
        declare.Add<cPropertyWPtr>("Owner", &cTestHolder::owner).Flag(kPropAttrOwnerPointer);
        declare.Add<cPropertyMPtr>("Owned", &cTestHolder::owned);
        declare.Add<cPropertySPtr>("Shared", &cTestHolder::shared);
        declare.Add<cPropertyWPtr>("Weak", &cTestHolder::weak);
        declare.Add<cPropertyMPtrArray>("Items", &cTestHolder::items);
        // With kPropAttrIgnoreNullInsert, neither null nor an object of another class is inserted
        // into Refs.
        declare.Add<cPropertySPtrArray>("Refs", &cTestHolder::refs).Flag(kPropAttrIgnoreNullInsert);
    }

    // The name must be declared, because the found record is dereferenced without a check.
    const cProperty& Record(const char* name) const { return *GetClass()->Properties().FindProperty(name); }

    cWPtr owner;
    cTestHolder* owned = nullptr;
    cTestHolder* shared = nullptr;
    cWPtr weak;
    cMPtrArray<cTestHolder> items;
    cSPtrArray<cTestHolder> refs;
};

// Re-declares the typed pointers as inherited records.
class cTestHolderChild : public cTestHolder {
    BRISOLT_CLASS(cTestHolderChild, cTestHolder);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyInherited>("Owned", &record);
        declare.Add<cPropertyInherited>("Items", &record);
    }
};

// No cTestHolder: no typed member of the holder can hold it.
class cTestStranger : public cObject {
    BRISOLT_CLASS(cTestStranger, cObject);
};

}  // namespace

BRISOLT_REGISTER_CLASS(cTestHolder);
BRISOLT_REGISTER_CLASS(cTestHolderChild);
BRISOLT_REGISTER_CLASS(cTestStranger);

namespace {

class PointerKinds : public ::testing::Test {
protected:
    PointerKinds() { cClassRegistry::Global().FinalizeHierarchy(); }
    ~PointerKinds() override { holder->Destroy(); }

    // Objects made here start with a reference count of 0, which the weak-pointer and class tests
    // rely on.
    static cTestHolder* Make() { return static_cast<cTestHolder*>(cClassRecord::CreateInstance(cTestHolder::Class(), 0)); }

    cTestHolder* holder = Make();
};

TEST_F(PointerKinds, KindsCarryTheirFlagsAndAttributes)
{
    struct {
        const char* name;
        uint32_t flags;
        // -1 marks a kind with no attribute to check.
        int32_t attribute;
    } const cases[] = {
        {"Owned", 0x24, kPropAttrMemberObject},
        {"Shared", 0x44, kPropAttrInitSkipInitialised},
        {"Weak", 0x84, -1},
        {"Items", 0x34, kPropAttrMemberObject},
        {"Refs", 0x54, kPropAttrInitSkipInitialised},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holder->Record(c.name).Flags(), c.flags) << c.name;
        if (c.attribute >= 0) {
            EXPECT_TRUE(holder->Record(c.name).HasAttribute(c.attribute)) << c.name;
        }
    }
}

TEST_F(PointerKinds, OwnedPointerDestroysOnlyAnObjectItNoLongerHolds)
{
    const cProperty& owned = holder->Record("Owned");
    cTestHolder* first = Make();
    cWPtr watchFirst(first);
    // Storing takes the object member-owned (count -1) and points its owner member at the holder.
    owned.SetObject(holder, -1, first);
    EXPECT_EQ(first->RefCount(), -1) << "owned";
    EXPECT_EQ(first->owner.Get(), holder) << "owner link";
    owned.SetObject(holder, -1, first);
    EXPECT_EQ(watchFirst.Get(), first) << "the same object again stays";
    cTestHolder* second = Make();
    // Replacing first with second destroys first, which the weak watcher sees as null.
    owned.SetObject(holder, -1, second);
    EXPECT_EQ(watchFirst.Get(), nullptr) << "another object destroys the first";
    EXPECT_EQ(owned.GetObject(holder, -1), second);
    cWPtr watchSecond(second);
    owned.SetObject(holder, -1, nullptr);
    EXPECT_EQ(watchSecond.Get(), nullptr) << "null destroys the held one";
    EXPECT_EQ(holder->owned, nullptr);
}

TEST_F(PointerKinds, SharedPointerCountsOneReferencePerHolder)
{
    const cProperty& shared = holder->Record("Shared");
    cTestHolder* first = Make();
    // The test holds its own reference first (count 1), so the property's single reference makes 2
    // however often the same object is set.
    first->AddRef();
    shared.SetObject(holder, -1, first);
    shared.SetObject(holder, -1, first);
    EXPECT_EQ(first->RefCount(), 2) << "set twice to the same object: one reference";
    cWPtr watch(first);
    // Once the test drops its reference, the property's is the last, so clearing the pointer
    // reaches 0 and destroys.
    first->Release();
    shared.SetObject(holder, -1, nullptr);
    EXPECT_EQ(watch.Get(), nullptr) << "the last reference released destroys";
}

TEST_F(PointerKinds, WeakPointerFollowsItsTargetsLife)
{
    const cProperty& weak = holder->Record("Weak");
    cTestHolder* target = Make();
    weak.SetObject(holder, -1, target);
    EXPECT_EQ(weak.GetObject(holder, -1), target);
    EXPECT_EQ(target->RefCount(), 0) << "no reference held";
    target->Destroy();
    EXPECT_EQ(weak.GetObject(holder, -1), nullptr);
}

TEST_F(PointerKinds, OwnedArrayElementsAreDestroyedByRemovalNotByExtraction)
{
    const cProperty& items = holder->Record("Items");
    cTestHolder* a = Make();
    cTestHolder* b = Make();
    cTestHolder* c = Make();
    items.InsertObjectAt(holder, -1, a);
    items.InsertObjectAt(holder, 0, b);
    // Trace: a gives [a], b at 0 gives [b, a], and c at 9 (outside) gives [b, a, c].
    items.InsertObjectAt(holder, 9, c);
    ASSERT_EQ(items.GetCount(holder), 3);
    EXPECT_EQ(items.GetObject(holder, 0), b) << "inserted before index 0";
    EXPECT_EQ(items.GetObject(holder, 2), c) << "an index outside appends";
    EXPECT_EQ(items.GetObject(holder, 3), nullptr);
    EXPECT_EQ(a->RefCount(), -1);
    EXPECT_EQ(a->owner.Get(), holder);

    // Index 1 is a; extraction leaves [b, c] and a alive.
    cObject* taken = items.ExtractAt(holder, 1);
    EXPECT_EQ(taken, a);
    EXPECT_EQ(a->RefCount(), 0) << "taken out alive with count 0";
    cWPtr watchB(b);
    // Removing index 0 destroys b and leaves [c].
    items.RemoveAt(holder, 0);
    EXPECT_EQ(watchB.Get(), nullptr) << "removal destroys";
    cWPtr watchC(c);
    // Storing a over c destroys c, and a becomes member-owned again.
    items.SetObject(holder, 0, a);
    EXPECT_EQ(watchC.Get(), nullptr) << "a stored object replaces and destroys the old element";
    EXPECT_EQ(a->RefCount(), -1);
    items.Clear(holder);
    EXPECT_EQ(items.GetCount(holder), 0);
}

TEST_F(PointerKinds, SharedArrayTakesAndDropsReferences)
{
    const cProperty& refs = holder->Record("Refs");
    cTestHolder* a = Make();
    a->AddRef();
    refs.InsertObjectAt(holder, -1, nullptr);
    EXPECT_EQ(refs.GetCount(holder), 0) << "attribute 24: null is not inserted";
    refs.InsertObjectAt(holder, -1, a);
    // Each insert takes its own reference even for the same object: 1 + 2 = 3.
    refs.InsertObjectAt(holder, -1, a);
    EXPECT_EQ(a->RefCount(), 3);
    EXPECT_EQ(refs.ExtractAt(holder, 0), a);
    EXPECT_EQ(a->RefCount(), 2) << "extraction drops the reference";
    refs.RemoveAt(holder, 0);
    EXPECT_EQ(a->RefCount(), 1) << "removal releases";
    // Drops the test's own reference, the last one left.
    a->Release();
}

TEST_F(PointerKinds, MemoryUsageCountsObjectsByMode)
{
    holder->Record("Owned").SetObject(holder, -1, Make());
    holder->Record("Items").InsertObjectAt(holder, -1, Make());
    cTestHolder* shared = Make();
    // The shared object's only reference is the property's, so the holder's destructor releases
    // it.
    holder->Record("Shared").SetObject(holder, -1, shared);
    // Every object here is a cTestHolder of this size; Items adds 4 bytes for its one slot.
    const uint32_t size = cTestHolder::Class()->InstanceSize();
    struct {
        const char* name;
        uint32_t mode;
        uint32_t expected;
    } const cases[] = {
        {"Owned", 0, 0},
        {"Owned", kMemoryUsageOwned, size},
        {"Items", kMemoryUsageOwned, size + 4},
        {"Items", kMemoryUsageSharedObjects, 0},
        {"Shared", kMemoryUsageOwned, 0},
        {"Shared", kMemoryUsageSharedObjects, size},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holder->Record(c.name).GetMemoryUsage(holder, nullptr, c.mode), c.expected)
            << c.name << " mode " << c.mode;
    }
}

// Typed members (cTestHolder*, cMPtrArray<cTestHolder>) cast what they store to their class: an
// object of another class is stored as none, and the object is left as it was.
TEST_F(PointerKinds, ObjectsOfAnotherClassAreStoredAsNone)
{
    struct {
        const char* name;
        bool insert;
        int32_t expectedCount;
        const char* why;
    } const cases[] = {
        {"Owned", false, 0, "owned pointer"},
        {"Shared", false, 0, "shared pointer"},
        {"Items", true, 1, "owned array: a null element"},
        {"Refs", true, 0, "shared array with attribute 24: nothing inserted"},
    };
    for (const auto& c : cases) {
        const cProperty& record = holder->Record(c.name);
        cTestHolder* previous = Make();
        record.InsertObjectAt(holder, -1, previous);
        // On an array, SetObject at -1 is outside and changes nothing, so previous stays the
        // inserted element.
        record.SetObject(holder, -1, previous);
        cObject* stranger = cClassRecord::CreateInstance(cTestStranger::Class(), 0);
        if (c.insert) {
            // Clearing lets go of previous, so the stranger alone decides the count: a null slot
            // for Items, nothing for Refs.
            record.Clear(holder);
            record.InsertObjectAt(holder, -1, stranger);
            EXPECT_EQ(record.GetCount(holder), c.expectedCount) << c.why;
            EXPECT_EQ(record.GetObject(holder, 0), nullptr) << c.why;
        } else {
            cWPtr watch(previous);
            // For Shared, previous holds only the property's reference, so storing null drops it
            // to 0 and destroys it.
            record.SetObject(holder, -1, stranger);
            EXPECT_EQ(record.GetObject(holder, -1), nullptr) << c.why;
            EXPECT_EQ(watch.Get(), nullptr) << "the previous object is let go: " << c.why;
        }
        // The stranger was never stored, so the test destroys it itself.
        EXPECT_EQ(stranger->RefCount(), 0) << "neither owned nor referenced: " << c.why;
        stranger->Destroy();
    }
}

TEST_F(PointerKinds, InheritedRecordsAcceptWhatTheirAncestorAccepts)
{
    const cClassRecord* child = cTestHolderChild::Class();
    cObject* stranger = cClassRecord::CreateInstance(cTestStranger::Class(), 0);
    for (const char* name : {"Owned", "Items"}) {
        const cProperty* record = child->Properties().FindProperty(name);
        ASSERT_NE(dynamic_cast<const cPropertyInherited*>(record), nullptr) << name;
        // Accepts is asked through the inherited record; null is accepted like an empty pointer.
        EXPECT_FALSE(cObjectTargetClass::Accepts(*record, stranger)) << name;
        EXPECT_TRUE(cObjectTargetClass::Accepts(*record, holder)) << name;
        EXPECT_TRUE(cObjectTargetClass::Accepts(*record, nullptr)) << name;
    }
    stranger->Destroy();
}

}  // namespace
