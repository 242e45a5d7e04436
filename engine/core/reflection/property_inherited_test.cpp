/*
 * Checks inherited property records against a small class chain built per test: cObject, cVehicle
 * with four declared properties, cCar with none, and cRacer re-declaring all four. The fixture
 * declares the parent's properties before the child's, because the inherited records look up their
 * ancestors at construction. The tests cover which kind, flags and attributes an inherited record
 * takes, and how value operations, checksums and copies run as the ancestor. They also cover
 * CopyFrom pairs, dropping null inserts, the one operation that is not forwarded, nearest-ancestor
 * lookup, and a name no ancestor declares.
 */
#include "engine/core/reflection/property_inherited.h"

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/reflection/property_test_kind.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The plain fields are reached through the member pointers given in the declarations; every class
// record below is sized as this type.
class cVehicle : public cObject {
public:
    float speed = 0.0f;
    uint32_t id = 0;
    std::vector<cObject*> parts;
    cString name;
};

// An object array that keeps what it is given, nulls included, and gives its elements out.
class cPartsKind : public cTestKind {
public:
    // Declared as an object property with elements, so it behaves as an object array.
    explicit cPartsKind(const char* name) : cTestKind(name, kPropertyObject | kPropertyElements) {}

    int32_t GetCount(const cObject* owner) const override
    {
        return static_cast<int32_t>(static_cast<const cVehicle*>(owner)->parts.size());
    }
    // The index is ignored and every object, null included, is appended; this lets the test see
    // whether a null reached it.
    void InsertObjectAt(cObject* owner, int32_t, cObject* object) const override
    {
        static_cast<cVehicle*>(owner)->parts.push_back(object);
    }
    // Removes and returns the element, so a non-null result shows the call reached this kind.
    cObject* ExtractAt(cObject* owner, int32_t index) const override
    {
        auto& parts = static_cast<cVehicle*>(owner)->parts;
        cObject* object = parts[static_cast<size_t>(index)];
        parts.erase(parts.begin() + index);
        return object;
    }
};

// cObject
// +- cVehicle        declares Speed (a float), Parts, Id (a U32) and Name (a string)
//    +- cCar         declares nothing
//       +- cRacer    re-declares Speed with a clamp range, Parts ignoring null inserts, Id and Name
class PropertyInheritedTest : public testing::Test {
protected:
    PropertyInheritedTest()
    {
        // Parents are made before children, and Make records each one for destruction in reverse.
        cClassRecord* vehicle = Make("cVehicle", Make("cObject", nullptr));
        cPropertyDeclaration declareVehicle(vehicle->Properties());
        // Scale 0.5 means text "40" is stored as 20 and written back as "40".
        speed = declareVehicle.Add<cPropertyFloat>("Speed", &cVehicle::speed).Scale(0.5f).Property();
        parts = declareVehicle.Add<cPartsKind>("Parts").Property();
        id = declareVehicle.Add<cPropertyU32>("Id", &cVehicle::id).Property();
        name = declareVehicle.Add<cPropertyString>("Name", &cVehicle::name).Property();

        // cCar declares nothing, so cRacer's lookups pass its empty table and land on cVehicle's
        // records.
        racer = Make("cRacer", Make("cCar", vehicle));
        cPropertyDeclaration declareRacer(racer->Properties());
        // The clamp range goes only on cRacer's record; value operations still use cVehicle's
        // attributes.
        inheritedSpeed = declareRacer.Add<cPropertyInherited>("Speed", racer).Range(0, 10).Property();
        inheritedParts = declareRacer.Add<cPropertyInherited>("Parts", racer).Flag(kPropAttrIgnoreNullInsert).Property();
        inheritedId = declareRacer.Add<cPropertyInherited>("Id", racer).Property();
        inheritedName = declareRacer.Add<cPropertyInherited>("Name", racer).Property();
    }
    ~PropertyInheritedTest() override
    {
        // Destroyed in reverse creation order, so each child goes before its parent.
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
            cClassRecord::Destroy(*it);
        }
    }

    cClassRecord* Make(const char* name, cClassRecord* parent)
    {
        m_records.push_back(cClassRecord::Create(m_registry, name, parent, nullptr, sizeof(cVehicle)));
        return m_records.back();
    }

    cClassRegistry m_registry;
    std::vector<cClassRecord*> m_records;
    cClassRecord* racer = nullptr;
    cProperty* speed = nullptr;
    cProperty* parts = nullptr;
    cProperty* inheritedSpeed = nullptr;
    cProperty* inheritedParts = nullptr;
    cProperty* id = nullptr;
    cProperty* inheritedId = nullptr;
    cProperty* name = nullptr;
    cProperty* inheritedName = nullptr;
};

}  // namespace

TEST_F(PropertyInheritedTest, TakesTheAncestorsKindFlagsAndAttributesAndAddsItsOwn)
{
    ASSERT_NE(inheritedSpeed, nullptr);
    const auto& inherited = static_cast<const cPropertyInherited&>(*inheritedSpeed);
    // cRacer's parent cCar has no "Speed", so the match is found two classes up.
    EXPECT_EQ(inherited.Ancestor(), speed) << "found two classes up";
    EXPECT_EQ(inherited.DeclaringClass(), racer);
    EXPECT_EQ(inherited.GetClass(), cPropertyFloat::Class()) << "tools and files see the ancestor's kind";
    EXPECT_EQ(inherited.Flags(), speed->Flags());
    EXPECT_EQ(inherited.Name(), speed->Name());
    EXPECT_TRUE(inherited.HasAttribute(kPropAttrReplacesInherited));
    EXPECT_FALSE(speed->HasAttribute(kPropAttrReplacesInherited)) << "the ancestor's mask is untouched";
    // Pointer equality shows the inherited set holds the same attribute objects, not duplicates.
    EXPECT_EQ(inherited.Attributes().Find(kPropAttrScale), speed->Attributes().Find(kPropAttrScale))
        << "the ancestor's attribute objects are shared";
    EXPECT_NE(inherited.Attributes().Find(kPropAttrClampRange), nullptr);
    EXPECT_EQ(speed->Attributes().Find(kPropAttrClampRange), nullptr) << "its own attributes stay its own";
    // The four inherited declarations are cRacer's only declared properties.
    EXPECT_EQ(racer->Properties().Declared().Count(), 4);
}

TEST_F(PropertyInheritedTest, ValueOperationsRunAsTheAncestorsRecord)
{
    cVehicle owner;
    inheritedSpeed->FromString(&owner, -1, cStringW(u"40"));
    // 40 × 0.5 gives 20. A 0 to 10 clamp could not have produced 20, so cVehicle's attributes were
    // used.
    EXPECT_EQ(owner.speed, 20.0f) << "the ancestor's attributes apply: its scale, not the new clamp range";
    EXPECT_EQ(Narrow(inheritedSpeed->ToString(&owner, -1)), Narrow(speed->ToString(&owner, -1)));
    // The stored 20 scales back to "40", the same text ToString gives.
    EXPECT_EQ(Narrow(inheritedSpeed->ToDisplayString(&owner, -1)), "40") << "display text is the ancestor's ToString";

    cNoObjects none;
    EXPECT_EQ(inheritedSpeed->Checksum(&owner, none), speed->Checksum(&owner, none));

    cVehicle copy;
    cObjectCopy context(0);
    inheritedSpeed->Copy(&owner, &copy, context, 0);
    EXPECT_EQ(copy.speed, 20.0f);
    // GetMemoryUsage is not forwarded, so the inherited record reports 0.
    EXPECT_EQ(inheritedSpeed->GetMemoryUsage(&owner, nullptr, 0), 0u);
}

// Integer, float and string kinds alike.
TEST_F(PropertyInheritedTest, CopyFromTakesTheValueOnlyFromARecordOfTheKindItself)
{
    ASSERT_EQ(inheritedId->GetClass(), cPropertyU32::Class());
    ASSERT_EQ(inheritedName->GetClass(), cPropertyString::Class());
    struct Case {
        const cProperty* destination;
        const cProperty* source;
        bool copied;
        const char* why;
    };
    // Each row pairs a destination record with a source record. A copy happens only when the
    // source is the kind's own record; an inherited destination still copies, because it forwards.
    const Case cases[] = {
        {id, id, true, "the kind's own record"},
        {inheritedId, id, true, "forwarded to the ancestor, from the kind's own record"},
        {id, inheritedId, false, "an inherited source reports the kind's class but holds no location"},
        {inheritedId, inheritedId, false, "forwarded, with an inherited source"},
        {speed, speed, true, "float: the kind's own record"},
        {speed, inheritedSpeed, false, "float: an inherited source"},
        {inheritedSpeed, inheritedSpeed, false, "float: forwarded, with an inherited source"},
        {name, name, true, "string: the kind's own record"},
        {name, inheritedName, false, "string: an inherited source"},
        {inheritedName, inheritedName, false, "string: forwarded, with an inherited source"},
    };
    // Fresh objects each row keep one row's copy from showing up in the next.
    for (const Case& c : cases) {
        cVehicle source;
        source.id = 7;
        source.speed = 3.0f;
        source.name = cString("hub");
        cVehicle destination;
        const cVehicle untouched;
        c.destination->CopyFrom(&destination, &source, *c.source);
        const cVehicle& expected = c.copied ? source : untouched;
        // Comparing through the destination's ToString checks the value the row's record
        // addresses, whichever kind it is.
        EXPECT_EQ(Narrow(c.destination->ToString(&destination, -1)), Narrow(c.destination->ToString(&expected, -1)))
            << c.why;
    }
}

TEST_F(PropertyInheritedTest, NullInsertIsIgnoredOnlyByTheRecordWithAttribute24AndNothingIsExtracted)
{
    cVehicle owner;
    cObject part;
    // The inherited record has attribute 24, so this null never reaches the parts vector.
    inheritedParts->InsertObjectAt(&owner, -1, nullptr);
    EXPECT_EQ(owner.parts.size(), 0u) << "the inherited record ignores null";
    inheritedParts->InsertObjectAt(&owner, -1, &part);
    // The ancestor record itself stores the null, so the vector holds the part then null.
    parts->InsertObjectAt(&owner, -1, nullptr);
    EXPECT_EQ(owner.parts.size(), 2u) << "objects pass; the ancestor itself takes null";
    EXPECT_EQ(inheritedParts->GetCount(&owner), 2);

    // The inherited record does not forward ExtractAt, so it returns null and the vector stays at
    // two.
    EXPECT_EQ(inheritedParts->ExtractAt(&owner, 0), nullptr) << "ExtractAt is not forwarded";
    EXPECT_EQ(owner.parts.size(), 2u);
    // Index 0 is the part, inserted before the null.
    EXPECT_EQ(parts->ExtractAt(&owner, 0), &part);
}

TEST_F(PropertyInheritedTest, NearestAncestorWinsAndANameNoAncestorHasForwardsNothing)
{
    // cChampion sits under cRacer, whose own "Speed" record is the nearest match.
    cClassRecord* champion = Make("cChampion", racer);
    cPropertyInherited nearest("Speed", champion);
    EXPECT_EQ(nearest.Ancestor(), inheritedSpeed);
    // The class resolves through cRacer's record to cVehicle's float record.
    EXPECT_EQ(nearest.GetClass(), cPropertyFloat::Class());

    // No ancestor declares "Wings", so nothing is forwarded.
    cPropertyInherited orphan("Wings", champion);
    cVehicle owner;
    owner.speed = 3;
    EXPECT_EQ(orphan.Ancestor(), nullptr);
    EXPECT_EQ(orphan.GetClass(), cProperty::Class());
    EXPECT_FALSE(orphan.HasAttribute(kPropAttrReplacesInherited));
    // With no ancestor, FromString leaves the speed at 3 even though the text parses.
    orphan.FromString(&owner, -1, cStringW(u"9"));
    EXPECT_EQ(owner.speed, 3.0f);
    EXPECT_EQ(Narrow(orphan.ToString(&owner, -1)), "");
    EXPECT_EQ(orphan.GetCount(&owner), 0);
}
