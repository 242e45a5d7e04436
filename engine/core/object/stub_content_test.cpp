/*
 * Checks that the stub content class's order list (attribute 66) names the server classes at their
 * expected positions, that each listed entry carries an Int payload of 8000 minus its position,
 * and that the classes themselves then report that value as their attribute 65.
 */
#include "engine/core/object/stub_content.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/attribute.h"

#include <gtest/gtest.h>

namespace {

TEST(StubContent, ServerNameListGivesEachServerClassItsInitOrder)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const auto* list = cStubContent::Class()->Attributes().FindAs<cAttributeStringList>(kClassAttrOrderList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Entries().Count(), 42);
    struct Case {
        const char* name;
        int32_t position;
    };
    const Case cases[] = {
        {"cProfilerSystem", 0}, {"cLocalSettings", 2}, {"cWindowManager", 12}, {"cPRGame", 32},
        {"cAppControl", 35},    {"cCampaignManager", 41},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->IndexOf(c.name), c.position) << c.name;
        // The payload must be a cAttributeInt; dynamic_cast yields null for another kind or for an
        // entry with no payload.
        const auto* order = dynamic_cast<const cAttributeInt*>(list->Entries()[c.position].payload);
        ASSERT_NE(order, nullptr) << c.name;
        // For example cWindowManager at position 12 must hold 8000 - 12 = 7988.
        EXPECT_EQ(order->Value(), 8000 - c.position) << c.name;
    }
    // The class's own init order matches its list entry: position 2 gives 8000 - 2 = 7998, and
    // 7994 corresponds to position 6.
    EXPECT_EQ(cLocalSettings::Class()->Attributes().GetValue(kClassAttrInitOrder, 0), 7998);
    EXPECT_EQ(cGlobalObjectManager::Class()->Attributes().GetValue(kClassAttrInitOrder, 0), 7994);
    EXPECT_EQ(cStubContent::Class()->Attributes().GetValue(95, 0), 255);
}

}  // namespace
