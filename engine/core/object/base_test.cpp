#include "engine/core/object/base.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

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
        static cAttributeClass companion("cTree", kClassAttrCompanionClass);
        record.Attributes().Insert(&companion);
    }
};
class cOakBase : public cTreeBase {
    BRISOLT_CLASS(cOakBase, cTreeBase);
};

BRISOLT_REGISTER_CLASS(cTree);
BRISOLT_REGISTER_CLASS(cRock);
BRISOLT_REGISTER_CLASS(cTreeBase);
BRISOLT_REGISTER_CLASS(cBushBase);
BRISOLT_REGISTER_CLASS(cRockBase);
BRISOLT_REGISTER_CLASS(cLeafBase);
BRISOLT_REGISTER_CLASS(cOakBase);

class Templates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // A template of the class, set up as a class record creates it.
    static cBase* MakeTemplate(const cClassRecord* record, int pool)
    {
        return static_cast<cBase*>(cClassRecord::CreateInstance(record, pool));
    }
};

TEST_F(Templates, TheCompanionIsTheOwnAttributeElseTheNameWithoutBase)
{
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
        cBase* base = MakeTemplate(c.templateClass, 0);
        EXPECT_EQ(base->Companion(), c.expected) << c.why;
        base->Destroy();
    }
}

TEST_F(Templates, InstantiateMakesTheCompanionInitialisedFromTheTemplate)
{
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
        cDeed* deed = base->Instantiate(c.pool);
        ASSERT_NE(deed, nullptr) << c.why;
        EXPECT_EQ(deed->GetClass(), cTree::Class()) << c.why;
        EXPECT_EQ(deed->PoolIndex(), c.expectedPool) << c.why;
        EXPECT_EQ(deed->Base(), base) << c.why;
        EXPECT_TRUE(deed->HasFlags(kObjectMarked)) << "made from a template: " << c.why;
        deed->Destroy();
    }
    cDeed* deed = base->Instantiate(-1);
    base->Destroy();
    EXPECT_EQ(deed->Base(), nullptr) << "the template reference does not outlive the template";
    deed->Destroy();
}

TEST_F(Templates, InstantiateWithoutARunTimeCompanionGivesNull)
{
    for (const cClassRecord* record : {cBushBase::Class(), cRockBase::Class()}) {
        cBase* base = MakeTemplate(record, 0);
        EXPECT_EQ(base->Instantiate(-1), nullptr) << record->Name();
        base->Destroy();
    }
}

}  // namespace
