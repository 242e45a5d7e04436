/*
 * Tests that cEntityResource loads a template with its components and replaces one template with
 * the next. It also checks that the resource keeps its content when a file is damaged or holds
 * another class. Further cases check how cEntityWPtr relinks by name and which values the entity
 * enumerations fill in. Text is compared as std::string through the two helpers.
 */
#include "engine/world/entity/entity_test_support.h"

#include "engine/world/entity/engine_components.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/entity_wptr.h"
#include "engine/world/entity/world.h"

#include <string>

namespace {

// A readable file whose only object is a cEntityWPtr, so it loads but is not an entity template.
const char* const kNotATemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc><properties><String v="1"/></properties><classes><cEntityWPtr v="100"><Name v="1"/></cEntityWPtr></classes></desc>
  <cEntityWPtr><Name v="gate"/></cEntityWPtr>
</file>
)";

std::string ResourceText(const cString& text)
{
    return std::string(text.Text(), static_cast<size_t>(text.Length()));
}

// Wide enumeration text is converted to UTF-8 first so it compares against narrow literals.
std::string Utf8(const cStringW& text)
{
    cString utf8;
    text.ToUTF8(utf8);
    return ResourceText(utf8);
}

class EntityResource : public EntityTest {
protected:
    cEntityResource* Resource(const char* name)
    {
        auto* resource = Make<cEntityResource>();
        resource->SetName(cString(name));
        return resource;
    }
};

TEST_F(EntityResource, BaseFileLoadsATemplateWithItsComponents)
{
    cEntityResource* resource = Resource("Props/Cone.base");
    ASSERT_TRUE(LoadBaseText(*resource, kConeBaseFile));

    auto* base = static_cast<cEntityBase*>(resource->GetContent());
    ASSERT_NE(base, nullptr);
    // The resource was named "Props/Cone.base"; the expected text shows the content's name comes
    // out lower case.
    EXPECT_EQ(ResourceText(base->GetName()), "props/cone.base") << "named after the resource, lower case";
    ASSERT_EQ(base->Components().Count(), 2);
    EXPECT_TRUE(base->Components()[0]->IsA(cJournalComponentBase::Class()));
    EXPECT_TRUE(base->Components()[1]->IsA(cTestComponentBase::Class()));
    EXPECT_EQ(ResourceText(base->Components()[1]->GetName()), "second");
    EXPECT_EQ(base->Components()[1]->EntityBase(), base);
    // The key of the second component maps back to slot 1, so key and slot lookups agree.
    EXPECT_EQ(base->SlotOfKey(base->ComponentKeyOf(base->Components()[1])), 1);
    EXPECT_EQ(base->GetSnapType(), 2);
    EXPECT_FALSE(base->HasFlags(kEntityBaseFreezed));
    EXPECT_EQ(base->PhType, kPhysxStatic);
    EXPECT_EQ(base->Category, 23);
    EXPECT_TRUE(base->HasFlags(kEntityBaseStarted)) << "loaded after the game object initialised";
    EXPECT_EQ(base->MessageHandlers().Count(), 2) << "Collide of the journal component, Relocate of the test one";
    EXPECT_NE(base->ContentChecksum, 0u);
}

TEST_F(EntityResource, SecondLoadDestroysTheFirstTemplate)
{
    cEntityResource* resource = Resource("props/cone.base");
    ASSERT_TRUE(LoadBaseText(*resource, kConeBaseFile));
    // The weak pointer watches the first template; after the reload it reads null because Load
    // unloaded, and so destroyed, that template.
    cWPtr first(resource->GetContent());

    ASSERT_TRUE(LoadBaseText(*resource, kConeBaseFile));

    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_NE(resource->GetContent(), nullptr);
}

TEST_F(EntityResource, FileOfAnotherClassOrDamagedLeavesTheContent)
{
    cEntityResource* resource = Resource("props/cone.base");
    ASSERT_TRUE(LoadBaseText(*resource, kConeBaseFile));
    cObject* content = resource->GetContent();

    EXPECT_FALSE(LoadBaseText(*resource, kNotATemplate));
    EXPECT_EQ(resource->GetContent(), content);
    // Half of the text is cut off, so the loader fails and, as with the wrong class, the earlier
    // content stays.
    const std::string truncated(kConeBaseFile, std::strlen(kConeBaseFile) / 2);
    EXPECT_FALSE(LoadBaseText(*resource, truncated.c_str()));
    EXPECT_EQ(resource->GetContent(), content);

    resource->Unload();
    EXPECT_EQ(resource->GetContent(), nullptr);
}

TEST_F(EntityResource, WeakPointerRelinksByNameOnlyAfterItsEntityDies)
{
    cWorld world;
    world.MarkMemberOwned();
    auto* base = Make<cEntityBase>();
    cEntity* first = Instantiate(base);
    first->SetName(cString("gate"));
    auto* pointer = Make<cEntityWPtr>();
    pointer->SetName(cString("gate"));
    // The pointer finds its entity through its own name, "gate".
    EXPECT_EQ(pointer->GetEntity(), first);

    first->SetName(cString("post"));
    cEntity* second = Instantiate(base);
    second->SetName(cString("gate"));
    // After the rename both "post" (first) and "gate" (second) exist, yet the pointer still holds
    // the first entity.
    EXPECT_EQ(pointer->GetEntity(), first) << "a rename does not relink";

    // Taken off the fixture's owned list and released, so the first entity dies here and the
    // pointer must look up "gate" again.
    owned.erase(std::find(owned.begin(), owned.end(), first));
    first->Release();
    EXPECT_EQ(pointer->GetEntity(), second);

    pointer->SetName(cString("nobody"));
    EXPECT_EQ(pointer->GetEntity(), nullptr);
}

TEST_F(EntityResource, MessageTypesListTheUnknownKeyFirstThenTheEntityCodes)
{
    cEnumEntityMessageTypes types;
    types.MarkMemberOwned();
    types.Fill(nullptr);

    const char* const names[] = {"Revive",  "Start Running", "Stop Running", "Kill",       "Relocate",
                                 "Collide", "Move Start",    "Move Stop",    "Area Enter", "Area Leave"};
    // Eleven entries: index 0 is the unknown key "-1" named "Empty", then entity codes 0 to 9 at
    // index code + 1, e.g. code 4 at index 5 reads "cEntity:4" and "Relocate".
    ASSERT_GE(types.ValueTexts().Count(), 11);
    EXPECT_EQ(Utf8(types.ValueTexts()[0]), "cUnknown:-1");
    EXPECT_EQ(Utf8(types.Names()[0]), "Empty");
    for (int32_t code = 0; code < 10; ++code) {
        EXPECT_EQ(Utf8(types.ValueTexts()[code + 1]), "cEntity:" + std::to_string(code));
        EXPECT_EQ(Utf8(types.Names()[code + 1]), names[code]);
    }
}

TEST_F(EntityResource, EnumerationsNameTheirValues)
{
    struct Case {
        cAttributeEnumItem* enumeration;
        int32_t count;
        const char* firstValue;
        const char* firstName;
        const char* lastName;
    };
    ecSnapType snap;
    cPhysxTypeEnum physx;
    cSplitScreenVisibility split;
    cEntityCategoryEnum category;
    // Each row gives the expected count, the first value text, and the first and last names; the
    // split-screen list alone starts at value "1".
    const Case cases[] = {
        {&snap, 3, "0", "World Relative", "Aligned to Terrain"},
        {&physx, 4, "0", "NOT Physx object", "Dynamic"},
        {&split, 4, "1", "Visible", "InvisibleFrom4"},
        {&category, 32, "0", "Plane", "EndCam"},
    };
    for (const Case& c : cases) {
        c.enumeration->MarkMemberOwned();
        c.enumeration->Fill(nullptr);
        ASSERT_EQ(c.enumeration->Names().Count(), c.count) << c.firstName;
        EXPECT_EQ(Utf8(c.enumeration->ValueTexts()[0]), c.firstValue);
        EXPECT_EQ(Utf8(c.enumeration->Names()[0]), c.firstName);
        EXPECT_EQ(Utf8(c.enumeration->Names()[c.count - 1]), c.lastName);
    }
}

}  // namespace
