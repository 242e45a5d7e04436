/*
 * Tests for templates and their companion classes: which run-time class each template class names,
 * what Instantiate returns and in which pool, how the Base property and InitFromBase tie an object
 * to its template, how Name and GlobalID appear on template classes, and how a run-time object's
 * template-linked members are filled from the template's members. The class hierarchy is finalised
 * once for the suite, before any template is set up. A template finds its companion in its own
 * setup, so every template here is made through its class record. Objects made that way are
 * destroyed explicitly by each test.
 */
#include "engine/core/object/base.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_test_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// cTreeBase finds cTree by name; cLeafBase names cTree by its own attribute 85; cBushBase has
// no class cBush; cRockBase's namesake is no run-time object.
class cTree : public cDeed {
    BRISOLT_CLASS(cTree, cDeed);
};
class cRock : public cObject {
    BRISOLT_CLASS(cRock, cObject);
};
class cTreeBase : public cBase {
    BRISOLT_CLASS(cTreeBase, cBase);
};
class cBushBase : public cBase {
    BRISOLT_CLASS(cBushBase, cBase);
};
class cRockBase : public cBase {
    BRISOLT_CLASS(cRockBase, cBase);
};
class cLeafBase : public cBase {
    BRISOLT_CLASS(cLeafBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        // Static, so the address handed to Insert stays valid after DeclareProperties returns. It
        // names cTree, so cLeafBase gets cTree as its companion even though no class cLeaf exists.
        static cAttributeClass companion("cTree", kClassAttrCompanionClass);
        record.Attributes().Insert(&companion);
    }
};
// Derives from cTreeBase but gets no companion: the name rule uses cOakBase's own name, and there
// is no class cOak.
class cOakBase : public cTreeBase {
    BRISOLT_CLASS(cOakBase, cTreeBase);
};

// Registration makes each class known to the registry by name, and the name rule needs that to
// find cTree and cRock.
BRISOLT_REGISTER_CLASS(cTree);
BRISOLT_REGISTER_CLASS(cRock);
BRISOLT_REGISTER_CLASS(cTreeBase);
BRISOLT_REGISTER_CLASS(cBushBase);
BRISOLT_REGISTER_CLASS(cRockBase);
BRISOLT_REGISTER_CLASS(cLeafBase);
BRISOLT_REGISTER_CLASS(cOakBase);

class Templates : public ::testing::Test {
protected:
    // Runs once, before any test in this suite or in TemplateMembers, which inherits it.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // A template of the class, set up as a class record creates it.
    static cBase* MakeTemplate(const cClassRecord* record, int pool)
    {
        // The cast holds only for template classes, and every caller passes one.
        return static_cast<cBase*>(cClassRecord::CreateInstance(record, pool));
    }
};

TEST_F(Templates, TheCompanionIsTheOwnAttributeElseTheNameWithoutBase)
{
    // Each case pairs a template class with the companion its setup should find; the why text
    // names the rule being exercised.
    struct {
        const cClassRecord* templateClass;
        const cClassRecord* expected;
        const char* why;
    } const cases[] = {
        {cBase::Class(), cDeed::Class(), "cBase declares attribute 85 = cDeed"},
        {cTreeBase::Class(), cTree::Class(), "inherited attribute: the name without Base"},
        {cLeafBase::Class(), cTree::Class(), "its own attribute 85 wins over the name"},
        {cBushBase::Class(), nullptr, "no class cBush"},
        {cOakBase::Class(), nullptr, "the name rule is the class's own, not its parent's"},
        {cRockBase::Class(), cRock::Class(), "the namesake, whatever it derives from"},
    };
    for (const auto& c : cases) {
        // Pool 0 here; each template is destroyed before the next case, so no case depends on
        // another.
        cBase* base = MakeTemplate(c.templateClass, 0);
        EXPECT_EQ(base->Companion(), c.expected) << c.why;
        base->Destroy();
    }
}

TEST_F(Templates, InstantiateMakesTheCompanionInitialisedFromTheTemplate)
{
    // Pool 7 lets the -1 case be told apart from the default pool 0.
    cBase* base = MakeTemplate(cTreeBase::Class(), 7);
    struct {
        int pool;
        int expectedPool;
        const char* why;
    } const cases[] = {
        {-1, 7, "-1 takes the template's pool"},
        {3, 3, "the given pool"},
    };
    for (const auto& c : cases) {
        // Instantiate(-1) gives a cTree in pool 7 and Instantiate(3) gives one in pool 3. Both
        // keep the template as Base and carry kObjectMarked.
        cDeed* deed = base->Instantiate(c.pool);
        ASSERT_NE(deed, nullptr) << c.why;
        EXPECT_EQ(deed->GetClass(), cTree::Class()) << c.why;
        EXPECT_EQ(deed->PoolIndex(), c.expectedPool) << c.why;
        EXPECT_EQ(deed->Base(), base) << c.why;
        EXPECT_TRUE(deed->HasFlags(kObjectMarked)) << "made from a template: " << c.why;
        deed->Destroy();
    }
    // Destroying the template before the instance shows that Base is only a weak link: the
    // instance lives on and then reads null.
    cDeed* deed = base->Instantiate(-1);
    base->Destroy();
    EXPECT_EQ(deed->Base(), nullptr) << "the template reference does not outlive the template";
    deed->Destroy();
}

// The loader reads Base ahead of a run-time object and makes the object from the template it
// names; setting it through the record is InitFromBase.
TEST_F(Templates, BaseIsAReadAheadGlobalReferenceThatInitialisesFromTheTemplate)
{
    // The Base record is declared on cDeed and found through cTree's properties, which shows that
    // run-time subclasses inherit it.
    const cProperty* record = cTree::Class()->Properties().FindProperty("Base");
    ASSERT_NE(record, nullptr) << "inherited from cDeed";
    EXPECT_EQ(record->GetClass(), cClassRegistry::Global().FindClass("cPropertyGPtr"));
    EXPECT_TRUE(record->HasAttribute(kPropAttrReadAhead));
    EXPECT_TRUE(record->HasAttribute(3)) << "identifying";
    cBase* base = MakeTemplate(cTreeBase::Class(), 0);
    auto* tree = static_cast<cDeed*>(cClassRecord::CreateInstance(cTree::Class(), 0));
    // The template is written through the record rather than through InitFromBase, yet Base and
    // the mark must still come out set.
    record->SetObject(tree, -1, base);
    EXPECT_EQ(tree->Base(), base);
    EXPECT_EQ(record->GetObject(tree, -1), base);
    EXPECT_TRUE(tree->HasFlags(kObjectMarked)) << "through InitFromBase";
    tree->Destroy();
    base->Destroy();
}

// Name and GlobalID stay where cNamedObject and cGlobalObject keep them; the template classes
// re-declare them hidden from the tools (attribute 6).
TEST_F(Templates, NameAndGlobalIdAreInheritedRecordsHiddenFromTheTools)
{
    // keptAttribute checks that the ancestor's own attributes carry over to the re-declared
    // record; Name has none to check.
    struct {
        const char* name;
        const char16_t* text;
        int32_t keptAttribute;  // one of the ancestor's, -1 none
        const char* why;
    } const cases[] = {
        {"Name", u"oak", -1, "the name, through SetName"},
        {"GlobalID", u"4097", kPropAttrReadAhead, "the id, through SetGlobalID"},
    };
    // cOakBase is used to show that the records re-declared by cBase reach a subclass two levels
    // down, with DeclaringClass still cBase.
    cBase* base = MakeTemplate(cOakBase::Class(), 0);
    for (const auto& c : cases) {
        const cProperty* record = cOakBase::Class()->Properties().FindProperty(c.name);
        // Each found record must be a cPropertyInherited wrapper around the ancestor's record, or
        // the checks below cannot run.
        const auto* inherited = dynamic_cast<const cPropertyInherited*>(record);
        ASSERT_NE(inherited, nullptr) << c.why;
        EXPECT_EQ(inherited->DeclaringClass(), cBase::Class()) << "declared once, by cBase: " << c.why;
        EXPECT_TRUE(record->HasAttribute(6)) << c.why;
        EXPECT_EQ(record->GetClass(), inherited->Ancestor()->GetClass()) << "the ancestor's kind: " << c.why;
        if (c.keptAttribute >= 0) {
            EXPECT_TRUE(record->HasAttribute(c.keptAttribute)) << "the ancestor's attributes stay: " << c.why;
        }
        // Attribute 6 is added to the wrapper only. The ancestor's record must not gain it.
        EXPECT_FALSE(inherited->Ancestor()->HasAttribute(6)) << "the ancestor's record is unchanged: " << c.why;
        // Text goes in through the wrapper and comes out through the ancestor, which shows both
        // reach the same storage: SetName for Name, SetGlobalID for GlobalID.
        record->FromString(base, -1, cStringW(c.text));
        EXPECT_EQ(inherited->Ancestor()->ToString(base, -1), cStringW(c.text)) << c.why;
    }
    EXPECT_EQ(base->GetName(), cString("oak"));
    EXPECT_EQ(base->GetGlobalID(), 4097u);
    // With the id back to 0, ~cGlobalObject has no table entry to remove.
    base->SetGlobalID(0);
    base->Destroy();
}

TEST_F(Templates, InstantiateWithoutARunTimeCompanionGivesNull)
{
    // cBushBase has no companion at all. cRockBase's companion cRock is a cObject but not a cDeed,
    // so Instantiate gives null for both.
    for (const cClassRecord* record : {cBushBase::Class(), cRockBase::Class()}) {
        cBase* base = MakeTemplate(record, 0);
        EXPECT_EQ(base->Instantiate(-1), nullptr) << record->Name();
        base->Destroy();
    }
}

// A test stand-in for an array of owned objects: count, read and append.
template <typename C>
class cObjectListKind : public cTestKind {
public:
    // Flagged as an object property with elements, so InitFromBase handles the member as an array
    // of templates and appends instances to it.
    cObjectListKind(const char* name, std::vector<cObject*> C::*list)
        : cTestKind(name, kPropertyObject | kPropertyElements), m_list(list)
    {
    }
    int32_t GetCount(const cObject* owner) const override
    {
        return static_cast<int32_t>((static_cast<const C*>(owner)->*m_list).size());
    }
    cObject* GetObject(const cObject* owner, int32_t index) const override
    {
        // No range check is made, so callers must keep index within GetCount.
        return (static_cast<const C*>(owner)->*m_list)[static_cast<size_t>(index)];
    }
    void InsertObjectAt(cObject* owner, int32_t index, cObject* object) const override
    {
        std::vector<cObject*>& list = static_cast<C*>(owner)->*m_list;
        // A negative index appends at the end; any other index inserts before that element.
        list.insert(index < 0 ? list.end() : list.begin() + index, object);
    }

private:
    std::vector<cObject*> C::*m_list;
};

// A car template holds wheel templates (and a rock, which is no template) and a hull template;
// the run-time car links its Wheels, Body and Trailer to the template's Wheels, Hull and
// Trailer, which the template class lacks.
// Counts the run-time parts alive, so that a test sees an instance that nobody keeps go.
class cPart : public cDeed {
    BRISOLT_CLASS(cPart, cDeed);

public:
    // Counting in both constructor and destructor lets a test see that a refused instance was
    // really destroyed.
    cPart() { ++s_alive; }
    ~cPart() override { --s_alive; }
    static inline int s_alive = 0;
};
class cWheel : public cPart {
    BRISOLT_CLASS(cWheel, cPart);
};
class cHull : public cPart {
    BRISOLT_CLASS(cHull, cPart);
};
class cWheelBase : public cBase {
    BRISOLT_CLASS(cWheelBase, cBase);
};
class cHullBase : public cBase {
    BRISOLT_CLASS(cHullBase, cBase);
};
class cCarBase : public cBase {
    BRISOLT_CLASS(cCarBase, cBase);

public:
    // The template declares Wheels and Hull but no Trailer, so the car's Trailer link finds no
    // property to read.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cObjectListKind<cCarBase>>("Wheels", &cCarBase::wheels);
        declare.Add<cTestObjectKind>("Hull", &cCarBase::hull);
    }
    std::vector<cObject*> wheels;
    cObject* hull = nullptr;
};
class cCar : public cDeed {
    BRISOLT_CLASS(cCar, cDeed);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Each link attribute names the template property to read: Wheels from Wheels, Body from
        // Hull, and Trailer from the absent Trailer.
        declare.Add<cObjectListKind<cCar>>("Wheels", &cCar::wheels).Attribute<cAttributeString>("Wheels", kPropAttrTemplateLink);
        declare.Add<cTestObjectKind>("Body", &cCar::body).Attribute<cAttributeString>("Hull", kPropAttrTemplateLink);
        declare.Add<cTestObjectKind>("Trailer", &cCar::trailer).Attribute<cAttributeString>("Trailer", kPropAttrTemplateLink);
    }
    std::vector<cObject*> wheels;
    cObject* body = nullptr;
    cObject* trailer = nullptr;
};

// A run-time car whose typed members cannot hold what the car template's members make: its
// Body holds wheels (the template's Hull makes a hull), its Axles hulls (the Wheels make wheels).
class cCart : public cDeed {
    BRISOLT_CLASS(cCart, cDeed);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Typed members: Body holds only a cWheel and Axles only cHull, so neither the hull nor
        // the wheels the template makes fit.
        declare.Add<cPropertyMPtr>("Body", &cCart::body).Attribute<cAttributeString>("Hull", kPropAttrTemplateLink);
        declare.Add<cPropertyMPtrArray>("Axles", &cCart::axles).Attribute<cAttributeString>("Wheels", kPropAttrTemplateLink);
    }
    ~cCart() override
    {
        // Body stays null when the hull is refused; this only frees a body that was actually kept.
        if (body != nullptr) {
            body->Destroy();
        }
    }
    cWheel* body = nullptr;
    cMPtrArray<cHull> axles;
};

BRISOLT_REGISTER_CLASS(cPart);
BRISOLT_REGISTER_CLASS(cCart);
BRISOLT_REGISTER_CLASS(cWheel);
BRISOLT_REGISTER_CLASS(cHull);
BRISOLT_REGISTER_CLASS(cWheelBase);
BRISOLT_REGISTER_CLASS(cHullBase);
BRISOLT_REGISTER_CLASS(cCarBase);
BRISOLT_REGISTER_CLASS(cCar);

class TemplateMembers : public Templates {
protected:
    void SetUp() override
    {
        carBase = static_cast<cCarBase*>(MakeTemplate(cCarBase::Class(), 0));
        for (int i = 0; i < 2; ++i) {
            carBase->wheels.push_back(MakeTemplate(cWheelBase::Class(), 0));
        }
        // The rock goes in at index 1, so the order is wheel, rock, wheel, and a non-template sits
        // in the middle of the array.
        carBase->wheels.insert(carBase->wheels.begin() + 1, cClassRecord::CreateInstance(cRock::Class(), 0));
        carBase->hull = MakeTemplate(cHullBase::Class(), 0);
    }
    void TearDown() override
    {
        // The template's members are plain pointers the test owns, so each is destroyed before the
        // car template.
        for (cObject* wheel : carBase->wheels) {
            wheel->Destroy();
        }
        carBase->hull->Destroy();
        carBase->Destroy();
    }
    static void DestroyCar(cCar* car)
    {
        // The car's members are plain pointers too. Its wheels and body are destroyed before the
        // car itself. Trailer stays null in every test that calls this.
        for (cObject* wheel : car->wheels) {
            wheel->Destroy();
        }
        if (car->body != nullptr) {
            car->body->Destroy();
        }
        car->Destroy();
    }

    cCarBase* carBase = nullptr;
};

TEST_F(TemplateMembers, LinkedMembersAreInstantiatedFromTheTemplatesProperties)
{
    // Pool 5 differs from the templates' pool 0, so the pool check below shows members are made in
    // the car's pool.
    auto* car = static_cast<cCar*>(carBase->Instantiate(5));
    ASSERT_NE(car, nullptr);

    ASSERT_EQ(car->wheels.size(), 2u) << "the rock in the template's array is no template";
    // Indices 0 and 2: the rock at 1 is skipped, so the second instance comes from the third
    // entry.
    const cObject* wheelTemplates[] = {carBase->wheels[0], carBase->wheels[2]};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(car->wheels[i]->GetClass(), cWheel::Class());
        EXPECT_EQ(static_cast<cDeed*>(car->wheels[i])->Base(), wheelTemplates[i]) << "in the template's order";
        EXPECT_EQ(car->wheels[i]->PoolIndex(), 5) << "in the car's pool";
    }
    ASSERT_NE(car->body, nullptr);
    EXPECT_EQ(car->body->GetClass(), cHull::Class());
    EXPECT_EQ(static_cast<cDeed*>(car->body)->Base(), carBase->hull);
    EXPECT_EQ(car->trailer, nullptr) << "the template's class has no Trailer";
    DestroyCar(car);
}

TEST_F(TemplateMembers, AnExistingMemberIsInitialisedFromTheTemplateMember)
{
    // Made through its class record, not Instantiate, so the car has no Base until InitFromBase.
    auto* car = static_cast<cCar*>(cClassRecord::CreateInstance(cCar::Class(), 0));
    auto* body = static_cast<cHull*>(cClassRecord::CreateInstance(cHull::Class(), 0));
    car->body = body;
    // The body already exists, so it is initialised in place from the Hull template rather than
    // replaced by a new instance.
    car->InitFromBase(carBase);
    EXPECT_EQ(car->body, body) << "kept, not replaced";
    EXPECT_EQ(body->Base(), carBase->hull);

    // A null template clears Base but leaves the two wheels from the first call in place.
    car->InitFromBase(nullptr);
    EXPECT_EQ(car->Base(), nullptr) << "a null template links nothing";
    EXPECT_EQ(car->wheels.size(), 2u);
    DestroyCar(car);
}

TEST_F(TemplateMembers, AnInstanceTheMemberCannotHoldIsDestroyed)
{
    // Counting before and after shows that the hull and both wheels instantiated for the cart were
    // destroyed, not leaked.
    const int aliveBefore = cPart::s_alive;
    auto* cart = static_cast<cCart*>(cClassRecord::CreateInstance(cCart::Class(), 0));
    cart->InitFromBase(carBase);
    EXPECT_EQ(cart->body, nullptr) << "a hull is no wheel";
    EXPECT_EQ(cart->axles.Count(), 0) << "wheels are no hulls";
    EXPECT_EQ(cPart::s_alive, aliveBefore) << "the refused instances are gone";
    cart->Destroy();
}

}  // namespace
