/*
 * Checks the reflection view of cPlatformObject. GammaValues must read and write the member's
 * elements through a float array property with the tool pair attribute. Name must be an inherited
 * property that resolves to the named object's Name.
 */
#include "engine/core/object/platform_object.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_inherited.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// This copies Length() characters, so the comparison does not depend on a terminator.
std::u16string Text(const cStringW& text)
{
    return std::u16string(text.Text(), text.Length());
}

TEST(PlatformObjectProperties, GammaValuesIsAFloatArrayOfTheMemberWithTheToolPair)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cProperty* gamma = cPlatformObject::Class()->Properties().FindProperty("GammaValues");
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->GetClass(), cPropertyFloatArray::Class());
    const auto* pair = gamma->Attributes().FindAs<cAttributeVec2>(90);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->First(), 0);
    EXPECT_EQ(pair->Second(), 2);

    cPlatformObject platform;
    ASSERT_EQ(gamma->GetCount(&platform), 7);
    // 0.8f has no exact float form, so the full-precision text shows as 0.80000001.
    EXPECT_EQ(Text(gamma->ToString(&platform, 0)), u"0.80000001") << "the first default, in full float precision";
    EXPECT_EQ(Text(gamma->ToString(&platform, 6)), u"1.2");

    gamma->FromString(&platform, 3, cStringW(u"1.75"));
    EXPECT_EQ(platform.GammaValues[3], 1.75f) << "the text reaches the member's element";
    // Index -1 appends, which takes the count from 7 to 8 with the new value at index 7.
    gamma->InsertFromString(&platform, -1, cStringW(u"2"));
    EXPECT_EQ(platform.GammaValues.Count(), 8);
    EXPECT_EQ(Text(gamma->ToString(&platform, 7)), u"2");
}

TEST(PlatformObjectProperties, NameResolvesThroughItsInheritedRecordToTheNamedObjects)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cProperty* name = cPlatformObject::Class()->Properties().FindProperty("Name");
    ASSERT_NE(name, nullptr);
    const auto* inherited = dynamic_cast<const cPropertyInherited*>(name);
    ASSERT_NE(inherited, nullptr) << "the class's own record";
    EXPECT_EQ(inherited->Ancestor(), cNamedObject::Class()->Properties().FindProperty("Name"));
    // The inherited property reports the ancestor's class, so callers see it as the ancestor's
    // kind.
    EXPECT_EQ(name->GetClass(), inherited->Ancestor()->GetClass()) << "seen as the ancestor's kind";

    cPlatformObject platform;
    // Writing through the inherited property sets the name held by the named object.
    name->FromString(&platform, -1, cStringW(u"pc"));
    EXPECT_EQ(std::string(platform.GetName().CStr()), "pc") << "the value reaches the named object's name";
    EXPECT_EQ(Text(name->ToString(&platform, -1)), u"pc");
}

}  // namespace
