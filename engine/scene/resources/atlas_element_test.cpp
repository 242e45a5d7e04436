/*
 * Checks an element's defaults and that it holds exactly one reference to whichever texture it was
 * last given.
 */
#include "engine/scene/resources/atlas_element.h"

#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

namespace {

class AtlasElement : public testing::Test {
protected:
    // Finalises the class registry once, before the tests read class properties.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

TEST_F(AtlasElement, ANewElementCoversTheWholeTextureAsItsCoords)
{
    auto* element = new c3DAtlasElement(cString("button"));
    element->AddRef();
    EXPECT_EQ(element->GetName(), cString("button"));
    EXPECT_EQ(element->Texture(), nullptr);
    const cProperty* coords = c3DAtlasElement::Class()->Properties().FindProperty("Coords");
    EXPECT_NE(coords, nullptr) << "kept in files as Coords";
    const float4& c = element->Coordinates();
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 1.0f);
    EXPECT_EQ(c.w, 1.0f);
    element->Release();
}

TEST_F(AtlasElement, SetTextureHoldsOneReferenceToTheCurrentTexture)
{
    c3DTextureDesc desc;
    desc.name = "a";
    auto* first = new c3DTexture(desc);
    first->AddRef();
    auto* second = new c3DTexture(desc);
    second->AddRef();
    auto* element = new c3DAtlasElement(cString("icon"));
    element->AddRef();
    element->SetTexture(first);
    // Each texture starts at 1 from the test's AddRef; the first SetTexture raises first to 2, and
    // the repeat leaves it at 2.
    element->SetTexture(first);
    EXPECT_EQ(first->RefCount(), 2) << "the same texture again takes no second reference";
    // Switching moves the element's reference: first goes back to 1 and second goes up to 2.
    element->SetTexture(second);
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(second->RefCount(), 2);
    // Dropping the element's last reference runs its destructor, which releases second.
    element->Release();
    EXPECT_EQ(second->RefCount(), 1) << "released with the element";
    first->Release();
    second->Release();
}

}  // namespace
