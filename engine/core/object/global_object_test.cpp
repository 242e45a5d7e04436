/*
 * Tests for global ids: the day-number formula, the counter restart in the manager's Init,
 * GenerateID's skipping and wrapping, how cGlobalObject enters, moves and removes its table entry
 * while the first holder of an id stays, cGlobalObjectID keeping its id out of the table, and the
 * GlobalID, CounterID and DateID properties. The GlobalObjects fixture owns a manager, which is
 * the instance during each of its tests. Plain TESTs run without that manager.
 */
#include "engine/core/object/global_object.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "host/win32/local_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <climits>
#include <string>

namespace {

SYSTEMTIME Date(int year, int month, int day)
{
    // Only year, month and day are set; the rest is zero.
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    return time;
}

class GlobalObjects : public ::testing::Test {
protected:
    // Clearing the override after each test keeps one test's date out of the next.
    ~GlobalObjects() override { win32_host::SetLocalTimeOverride(std::nullopt); }

    cGlobalObjectManager manager;
};

TEST(GlobalObjectManager, DayNumberCountsDaysFromTheFirstOf2008WithShortYears)
{
    // Last case: 18 x 371 + 11 x 31 + 11 = 6678 + 341 + 11 = 7030.
    struct {
        int year, month, day;
        int32_t expected;
        const char* why;
    } const cases[] = {
        {2008, 1, 1, 0, "the first day"},
        {2008, 1, 2, 1, "next day"},
        {2008, 2, 1, 31, "every month counts 31 days"},
        {2008, 3, 1, 62, "February too"},
        {2009, 1, 1, 371, "a year counts 371 days"},
        {2009, 12, 31, 742, "last day of 2009"},
        {2010, 1, 1, 742, "the next first of January shares the number"},
        {2026, 12, 12, 18 * 371 + 11 * 31 + 11, "a recent date"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cGlobalObjectManager::DayNumber(c.year, c.month, c.day), c.expected) << c.why;
    }
}

TEST_F(GlobalObjects, InitRestartsTheCounterOnlyWhenTheDayNumberChanges)
{
    struct {
        int32_t storedDate, storedCounter;
        SYSTEMTIME today;
        int32_t expectedDate, expectedCounter;
        const char* why;
    } const cases[] = {
        {371, 40, Date(2009, 12, 31), 742, 0, "a new day restarts the counter"},
        {742, 40, Date(2010, 1, 1), 742, 40, "31 December and 1 January share the day: counter kept"},
        {742, 40, Date(2010, 1, 2), 743, 0, "the day after"},
        {0, 0, Date(2008, 1, 1), 0, 0, "first day, nothing stored"},
    };
    for (const auto& c : cases) {
        manager.DateID = c.storedDate;
        manager.CounterID = c.storedCounter;
        win32_host::SetLocalTimeOverride(c.today);
        manager.Init();
        EXPECT_EQ(manager.DateID, c.expectedDate) << c.why;
        EXPECT_EQ(manager.CounterID, c.expectedCounter) << c.why;
    }
}

TEST_F(GlobalObjects, GenerateIdCountsUpAndSkipsIdsEitherTableHolds)
{
    manager.DateID = 742;
    manager.CounterID = 0;
    const uint32_t first = 742 * 4096;

    cGlobalObject held;
    // held enters first + 1 in the object table through SetGlobalID; the name table gets first + 2
    // directly.
    held.SetGlobalID(first + 1);
    cGlobalObject resource;
    manager.AddName(first + 2, &resource);

    // Counter 0 gives first. Then 1 and 2 are taken, so the next call reaches 3 and returns first
    // + 3, leaving CounterID at 4.
    EXPECT_EQ(manager.GenerateID(), first);
    EXPECT_EQ(manager.GenerateID(), first + 3) << "ids held in the object and name tables are skipped";
    EXPECT_EQ(manager.CounterID, 4);
    // The destructor only touches the object table, so the name entry must be removed by hand.
    manager.RemoveName(first + 2, &resource);
}

TEST_F(GlobalObjects, InitGivesAnObjectWithoutIdANewRegisteredId)
{
    manager.DateID = 5;
    manager.CounterID = 7;
    cGlobalObject object;
    object.Init();
    // Init generated 5 x 4096 + 7 = 20487 and entered it.
    EXPECT_EQ(object.GetGlobalID(), 5u * 4096 + 7);
    EXPECT_EQ(manager.FindObject(object.GetGlobalID()), &object);
    EXPECT_TRUE(object.HasFlags(kObjectInitialised));

    cGlobalObject named;
    named.SetGlobalID(99);
    named.Init();
    EXPECT_EQ(named.GetGlobalID(), 99u) << "an object with an id keeps it";
}

TEST_F(GlobalObjects, ChangingOrDestroyingAnObjectTakesItsEntryOut)
{
    // Made on the heap so that it can be deleted in the middle of the test.
    auto* object = new cGlobalObject();
    object->SetGlobalID(7);
    object->SetGlobalID(9);
    EXPECT_EQ(manager.FindObject(7), nullptr) << "the old id is removed";
    EXPECT_EQ(manager.FindObject(9), object) << "the new id is entered";
    object->SetGlobalID(0);
    EXPECT_EQ(manager.FindObject(9), nullptr) << "id 0 unregisters";
    object->SetGlobalID(11);
    delete object;
    EXPECT_EQ(manager.FindObject(11), nullptr) << "destruction unregisters";
    EXPECT_EQ(manager.FindObject(0), nullptr);
}

TEST_F(GlobalObjects, TheFirstHolderOfAnIdStaysRegistered)
{
    cGlobalObject first;
    first.SetGlobalID(42);
    auto* second = new cGlobalObject();
    // 42 is already held, so Add enters nothing for second.
    second->SetGlobalID(42);
    EXPECT_EQ(second->GetGlobalID(), 42u) << "the second holder keeps the id";
    EXPECT_EQ(manager.FindObject(42), &first);

    // Remove matches both id and object, so second's leaving finds no entry of its own.
    second->SetGlobalID(43);
    EXPECT_EQ(manager.FindObject(42), &first) << "the second holder leaving does not take the first's entry";
    second->SetGlobalID(42);
    delete second;
    EXPECT_EQ(manager.FindObject(42), &first) << "nor does its destruction";
}

TEST_F(GlobalObjects, FindObjectLooksInTheObjectTableThenTheNameTable)
{
    cGlobalObject object;
    cGlobalObject resource;
    cGlobalObject shadowed;
    object.SetGlobalID(100);
    // The object table wins for 100, while FindInNames still reaches the shadowed name entry.
    manager.AddName(100, &shadowed);
    manager.AddName(200, &resource);

    EXPECT_EQ(manager.FindObject(100), &object);
    EXPECT_EQ(manager.FindObject(200), &resource);
    EXPECT_EQ(manager.FindInObjects(200), nullptr);
    EXPECT_EQ(manager.FindInNames(100), &shadowed);
    // Removed by hand because the destructors touch only the object table.
    manager.RemoveName(100, &shadowed);
    manager.RemoveName(200, &resource);
}

TEST_F(GlobalObjects, AGlobalObjectIdKeepsItsIdUnregistered)
{
    auto* object = new cGlobalObjectID();
    object->SetGlobalID(5);
    EXPECT_EQ(object->GetGlobalID(), 5u);
    EXPECT_EQ(manager.FindObject(5), nullptr);

    // A non-zero date would make any generated id visible, and the counter would move.
    manager.DateID = 1;
    auto* fresh = new cGlobalObjectID();
    fresh->Init();
    EXPECT_EQ(fresh->GetGlobalID(), 0u) << "Init generates no id";
    EXPECT_EQ(manager.CounterID, 0);

    cGlobalObject holder;
    holder.SetGlobalID(5);
    delete object;
    // holder entered 5 first; the deletion must leave that entry alone.
    EXPECT_EQ(manager.FindObject(5), &holder) << "destroying it unregisters nothing";
    delete fresh;
}

TEST_F(GlobalObjects, GenerateIdWrapsInsteadOfOverflowingOnLoadedExtremes)
{
    // -1 as unsigned is 0xFFFFFFFF, and times 4096 it wraps to 0xFFFFF000. Adding 0x7FFFFFFF wraps
    // to 0x7FFFEFFF. The counter's INT32_MAX + 1 wraps to INT32_MIN.
    manager.DateID = -1;
    manager.CounterID = INT32_MAX;
    EXPECT_EQ(manager.GenerateID(), 0xFFFFF000u + 0x7FFFFFFFu) << "32-bit wrapping of -1 x 4096 + INT32_MAX";
    EXPECT_EQ(manager.CounterID, INT32_MIN) << "the counter wraps";
}

TEST(GlobalObjectManagerProperties, CounterAndDateAreIntegersReadAndWrittenAtTheMembers)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cPropertyList& all = cGlobalObjectManager::Class()->Properties().All();
    // Exactly two records, in declaration order: CounterID, then DateID.
    ASSERT_EQ(all.Count(), 2);
    struct Case {
        const char* name;
        int32_t cGlobalObjectManager::*member;
        const char16_t* text;
        int32_t value;
    } const cases[] = {
        {"CounterID", &cGlobalObjectManager::CounterID, u"4095", 4095},
        {"DateID", &cGlobalObjectManager::DateID, u"6583", 6583},
    };
    for (int32_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const cProperty* property = all[i];
        EXPECT_TRUE(property->Name().EqualsCStr(c.name)) << "declared in field order: " << c.name;
        EXPECT_EQ(property->GetClass(), cPropertyInt::Class()) << c.name;

        // A manager local to each pass, which becomes the instance while it lives.
        cGlobalObjectManager manager;
        property->FromString(&manager, -1, cStringW(c.text));
        EXPECT_EQ(manager.*c.member, c.value) << c.name << ": the text reaches the member";
        const cStringW text = property->ToString(&manager, -1);
        EXPECT_EQ(std::u16string(text.Text(), text.Length()), c.text) << c.name << ": the member reads back";
    }
}

TEST_F(GlobalObjects, GlobalIdPropertyRegistersThroughTheSetterExceptOnGlobalObjectIds)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    struct Case {
        const cClassRecord* cls;
        cGlobalObject* object;
        cGlobalObject* found;  // FindObject(77) after the text is parsed
        const char* why;
    };
    cGlobalObject global;
    cGlobalObjectID plain;
    const Case cases[] = {
        {cGlobalObject::Class(), &global, &global, "SetGlobalID enters the id"},
        {cGlobalObjectID::Class(), &plain, nullptr, "the member is only stored"},
    };
    for (const Case& c : cases) {
        const cProperty* property = c.cls->Properties().FindProperty("GlobalID");
        ASSERT_NE(property, nullptr) << c.why;
        EXPECT_EQ(property->GetClass(), cPropertyU32::Class()) << c.why;
        // The identifying flag 3, read-ahead and copy-on-request must all be on both classes'
        // records.
        for (int32_t flag : {int32_t{3}, int32_t{kPropAttrReadAhead}, int32_t{kPropAttrCopyOnRequest}}) {
            EXPECT_TRUE(property->HasAttribute(flag)) << c.why << ": attribute " << flag;
        }
        property->FromString(c.object, -1, cStringW(u"77"));
        EXPECT_EQ(c.object->GetGlobalID(), 77u) << c.why;
        EXPECT_EQ(manager.FindObject(77), c.found) << c.why;
        const cStringW text = property->ToString(c.object, -1);
        EXPECT_EQ(std::u16string(text.Text(), text.Length()), u"77") << c.why;
        // Resetting to 0 takes global's entry out, so 77 is free for the next case and neither
        // destructor finds a stale id.
        c.object->SetGlobalID(0);
    }
    // Only one GlobalID record may remain once the derived record has replaced the inherited one.
    int32_t named = 0;
    for (const cProperty* property : cGlobalObjectID::Class()->Properties().All()) {
        named += property->Name().EqualsCStr("GlobalID") ? 1 : 0;
    }
    EXPECT_EQ(named, 1) << "the global object id's record takes the inherited one's place";
}

TEST(GlobalObject, WithoutAManagerIdsAreOnlyStored)
{
    // No fixture here, so no manager may exist. Init then generates nothing, and SetGlobalID only
    // stores the value.
    ASSERT_EQ(cGlobalObjectManager::Instance(), nullptr);
    cGlobalObject object;
    object.Init();
    EXPECT_EQ(object.GetGlobalID(), 0u);
    object.SetGlobalID(3);
    EXPECT_EQ(object.GetGlobalID(), 3u);
}

}  // namespace
