/*
 * Tests the property table by declaring a three-level class chain, Vehicle, Car and SportsCar,
 * completing each parent first and comparing every derived list with the expected records. cLabels
 * turns record pointers into "Class.Property" strings so that a failing list prints readably.
 * DeclareVehicle holds one record per list rule. DeclareCar adds overrides, an override with no
 * ancestor, object ordering and a duplicate name. Separate tests cover the choice of owner
 * pointer, message type names and function lists.
 */
#include "engine/core/reflection/class_property_table.h"

#include "engine/core/reflection/function.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_test_kind.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Property flag combinations: a single owned object, an array of objects, and an object held by
// reference.
constexpr uint32_t kObject = kPropertyObject;
constexpr uint32_t kObjectArray = kPropertyObject | kPropertyElements;
constexpr uint32_t kReference = kPropertyObject | kPropertyReference;

// Names records "Class.Property" so that a list reads as the declarations that made it.
class cLabels {
public:
    // Labels only the table's declared records, so an inherited record keeps the label of the
    // class that declared it.
    void Name(const cClassPropertyTable& table, const char* className)
    {
        for (const cProperty* property : table.Declared()) {
            m_labels[property] = std::string(className) + "." + property->Name().CStr();
        }
    }
    std::string operator()(const cProperty* property) const
    {
        // map::at throws for a record that no Name call labelled, so an unexpected record fails
        // the test instead of printing an empty label.
        return property == nullptr ? "none" : m_labels.at(property);
    }
    std::vector<std::string> operator()(const cPropertyList& list) const
    {
        std::vector<std::string> labels;
        for (const cProperty* property : list) {
            labels.push_back((*this)(property));
        }
        return labels;
    }

private:
    std::map<const cProperty*, std::string> m_labels;
};

using Names = std::vector<std::string>;

// Each record exercises one rule. Owner is the owner pointer, Scratch is not stored, and Hash is
// not stored but checksummed. Parts is a member object, Target is a reference with a template
// link, and Body is an owned object with a template link and object order 5.
void DeclareVehicle(cClassPropertyTable& table)
{
    cPropertyDeclaration declare(table);
    declare.Add<cTestKind>("Owner", kObject).Flag(kPropAttrOwnerPointer);
    declare.Add<cTestKind>("Speed").Range(0, 300).Help("km/h");
    declare.Add<cTestKind>("Scratch").Flag(kPropAttrNotStored);
    declare.Add<cTestKind>("Hash").Flag(kPropAttrNotStored).Flag(kPropAttrTablePlacement);
    declare.Add<cTestKind>("Parts", kObjectArray).Flag(kPropAttrMemberObject);
    declare.Add<cTestKind>("Target", kReference).Attribute<cAttributeString>("Link", kPropAttrTemplateLink);
    declare.Add<cTestKind>("Body", kObject).Attribute<cAttributeString>("Body", kPropAttrTemplateLink).Attribute<cAttributeInt>(kPropAttrObjectOrder, 5);
}

// Owner and Speed override inherited records, and Ghost overrides a name no ancestor has. Wheels
// and Engine get object orders 5 and 9, and the second Wheels is rejected by AddProperty as a
// duplicate.
void DeclareCar(cClassPropertyTable& table)
{
    cPropertyDeclaration declare(table);
    declare.Add<cTestKind>("Owner", kObject).Flag(kPropAttrOwnerPointer).Flag(kPropAttrReplacesInherited);
    declare.Add<cTestKind>("Speed").Flag(kPropAttrReplacesInherited).Range(0, 250);
    declare.Add<cTestKind>("Ghost").Flag(kPropAttrReplacesInherited);
    declare.Add<cTestKind>("Wheels", kObjectArray).Attribute<cAttributeInt>(kPropAttrObjectOrder, 5);
    declare.Add<cTestKind>("Engine", kObject).Attribute<cAttributeInt>(kPropAttrObjectOrder, 9);
    declare.Add<cTestKind>("Wheels", kObject);
}

}  // namespace

TEST(ClassPropertyTable, CompleteBuildsEveryListFromTheParentAndTheDeclarations)
{
    // Each child keeps its parent's address from construction. Complete then runs parent first,
    // since Inherit copies the parent's finished lists.
    cClassPropertyTable vehicle(nullptr);
    cClassPropertyTable car(&vehicle);
    cClassPropertyTable sportsCar(&car);
    DeclareVehicle(vehicle);
    DeclareCar(car);
    vehicle.Complete();
    car.Complete();
    sportsCar.Complete();
    cLabels label;
    label.Name(vehicle, "Vehicle");
    label.Name(car, "Car");

    struct Case {
        const cPropertyList& list;
        Names expected;
        const char* why;
    };
    // The SportsCar rows compare against Car's labels, so SportsCar's lists must hold the same
    // record pointers as Car's.
    const Case cases[] = {
        {vehicle.All(), {"Vehicle.Owner", "Vehicle.Speed", "Vehicle.Scratch", "Vehicle.Hash", "Vehicle.Parts",
                         "Vehicle.Target", "Vehicle.Body"}, "every declared property"},
        {vehicle.Stored(), {"Vehicle.Speed", "Vehicle.Parts", "Vehicle.Target", "Vehicle.Body"},
         "without owner pointer (16) or not-stored (19)"},
        {vehicle.ChecksumOnly(), {"Vehicle.Hash"}, "19 with 33"},
        {vehicle.ObjectProperties(), {"Vehicle.Body", "Vehicle.Parts"},
         "owned objects by attribute 95; no owner pointer, no reference"},
        {vehicle.MemberObjects(), {"Vehicle.Parts"}, "object with 18"},
        {vehicle.TemplateLinked(), {"Vehicle.Body"}, "97 on an owned object, not on a reference"},
        {car.Declared(), {"Car.Owner", "Car.Speed", "Car.Ghost", "Car.Wheels", "Car.Engine"},
         "a second Wheels is not declared"},
        {car.All(), {"Car.Owner", "Car.Speed", "Vehicle.Scratch", "Vehicle.Hash", "Vehicle.Parts", "Vehicle.Target",
                     "Vehicle.Body", "Car.Wheels", "Car.Engine"},
         "overrides (17) take the inherited place; Ghost overrides nothing and is entered nowhere"},
        {car.Stored(), {"Vehicle.Speed", "Vehicle.Parts", "Vehicle.Target", "Vehicle.Body", "Car.Wheels",
                        "Car.Engine"}, "overrides keep the inherited stored record"},
        {car.ChecksumOnly(), {"Vehicle.Hash"}, "inherited"},
        {car.ObjectProperties(), {"Car.Engine", "Vehicle.Body", "Car.Wheels", "Vehicle.Parts"},
         "95 higher first; equal values in declaration order"},
        {car.MemberObjects(), {"Vehicle.Parts"}, "inherited"},
        {car.TemplateLinked(), {"Vehicle.Body"}, "inherited"},
        {sportsCar.All(), label(car.All()), "a class that declares nothing has its parent's lists"},
        {sportsCar.Stored(), label(car.Stored()), "parent's stored list"},
        {sportsCar.ObjectProperties(), label(car.ObjectProperties()), "parent's object list"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(label(c.list), c.expected) << c.why;
    }

    // Declared()[1] is Car.Speed, which took Vehicle.Speed's place in All().
    EXPECT_EQ(car.FindProperty("Speed"), car.Declared()[1]) << "the overriding record is found";
    EXPECT_EQ(sportsCar.FindProperty(cString("Scratch")), vehicle.Declared()[2]) << "inherited records are found";
    EXPECT_EQ(car.FindProperty("Ghost"), nullptr) << "an override without ancestor is not in the list";
    // Ghost stays in the declared list; FindPropertyIn searches any list with an explicit length,
    // here 5 for "Ghost".
    EXPECT_EQ(cClassPropertyTable::FindPropertyIn(car.Declared(), "Ghost", 5), car.Declared()[2]);
    EXPECT_NE(vehicle.Declared()[1]->Attributes().Find(kPropAttrHelp), nullptr) << "declared attributes";
    // The clamp range attribute was added by the Range(0, 300) call, and kObjectMarked on it shows
    // that Complete resolved the declared attributes.
    EXPECT_TRUE(vehicle.Declared()[1]->Attributes().Find(kPropAttrClampRange)->HasFlags(kObjectMarked))
        << "completion resolves the declared attributes";
}

TEST(ClassPropertyTable, OwnerPointerIsTheLatestDeclaredElseTheInheritedOne)
{
    struct Declared {
        const char* name;
        bool overrides;
    };
    struct Case {
        std::vector<Declared> child;
        const char* expected;
        const char* why;
    };
    // Rows: no child declaration, one or two new owner pointers, an override of the inherited
    // Owner, and an override under a new name.
    const Case cases[] = {
        {{}, "Vehicle.Owner", "inherited when the class declares none"},
        {{{"Back", false}}, "Car.Back", "a new owner pointer replaces the inherited one"},
        {{{"Back", false}, {"Up", false}}, "Car.Up", "the latest declared wins"},
        {{{"Owner", true}}, "Vehicle.Owner", "an override of the same name keeps the inherited record"},
        {{{"Back", true}}, "Car.Back", "an override of another name becomes the owner pointer"},
    };
    for (const Case& c : cases) {
        // Fresh tables for every row, so one row's declarations never reach the next.
        cClassPropertyTable vehicle(nullptr);
        cClassPropertyTable car(&vehicle);
        cPropertyDeclaration(vehicle).Add<cTestKind>("Owner", kObject).Flag(kPropAttrOwnerPointer);
        cPropertyDeclaration declare(car);
        for (const Declared& d : c.child) {
            declare.Add<cTestKind>(d.name, kObject).Flag(kPropAttrOwnerPointer);
            if (d.overrides) {
                // Flag applies to the record just added, just as in the chained calls.
                declare.Flag(kPropAttrReplacesInherited);
            }
        }
        vehicle.Complete();
        car.Complete();
        cLabels label;
        label.Name(vehicle, "Vehicle");
        label.Name(car, "Car");
        EXPECT_EQ(label(car.OwnerPointer()), c.expected) << c.why;
    }
}

TEST(ClassPropertyTable, MessageTypeNamesPairTheCodeTextWithTheName)
{
    cClassPropertyTable world(nullptr);
    world.AddMessageTypeName(0, u"Revive");
    // A negative code checks that the sign reaches the decimal text.
    world.AddMessageTypeName(-3, u"PreStartGame");
    ASSERT_EQ(world.MessageTypeCodes().Count(), 2);
    EXPECT_TRUE(world.MessageTypeCodes()[0] == cString("0"));
    EXPECT_TRUE(world.MessageTypeCodes()[1] == cString("-3"));
    EXPECT_TRUE(world.MessageTypeNames()[1] == cStringW(u"PreStartGame"));
}

TEST(ClassPropertyTable, FunctionListsKeepTheFirstOfANameAndFollowTheParentsFunctions)
{
    cFunction setName("SetName", nullptr);
    // secondSetName has the same name as setName and is rejected; carSetName shares the name too
    // but is added to a different table.
    cFunction secondSetName("SetName", nullptr);
    cFunction addPass("AddPass", nullptr);
    cFunction carSetName("SetName", nullptr);
    cClassPropertyTable vehicle(nullptr);
    cClassPropertyTable car(&vehicle);
    cClassPropertyTable sportsCar(&car);

    EXPECT_TRUE(vehicle.AddFunction(&setName));
    EXPECT_FALSE(vehicle.AddFunction(&secondSetName)) << "a second function of a declared name";
    EXPECT_TRUE(vehicle.AddFunction(&addPass));
    EXPECT_TRUE(car.AddFunction(&carSetName)) << "an ancestor's name does not stop a declaration";
    vehicle.Complete();
    car.Complete();
    sportsCar.Complete();

    struct Case {
        const cClassPropertyTable& table;
        std::vector<const cFunction*> declared, all;
        const char* why;
    } cases[] = {
        {vehicle, {&setName, &addPass}, {&setName, &addPass}, "the root has only its own"},
        {car, {&carSetName}, {&setName, &addPass, &carSetName}, "the parent's first, then the class's"},
        {sportsCar, {}, {&setName, &addPass, &carSetName}, "a class without functions inherits the list"},
    };
    for (const Case& c : cases) {
        // The cArray ranges are copied into vectors so that EXPECT_EQ can compare and print them.
        std::vector<const cFunction*> declared(c.table.DeclaredFunctions().begin(), c.table.DeclaredFunctions().end());
        std::vector<const cFunction*> all(c.table.AllFunctions().begin(), c.table.AllFunctions().end());
        EXPECT_EQ(declared, c.declared) << c.why;
        EXPECT_EQ(all, c.all) << c.why;
    }
}
