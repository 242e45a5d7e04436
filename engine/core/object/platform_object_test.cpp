#include "engine/core/object/platform_object.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_float_array.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    EXPECT_EQ(Text(gamma->ToString(&platform, 0)), u"0.80000001") << "the first default, in full float precision";
    EXPECT_EQ(Text(gamma->ToString(&platform, 6)), u"1.2");

    gamma->FromString(&platform, 3, cStringW(u"1.75"));
    EXPECT_EQ(platform.GammaValues[3], 1.75f) << "the text reaches the member's element";
    gamma->InsertFromString(&platform, -1, cStringW(u"2"));
    EXPECT_EQ(platform.GammaValues.Count(), 8);
    EXPECT_EQ(Text(gamma->ToString(&platform, 7)), u"2");
}

}  // namespace
