/*
 * Tests how sprite items and buttons resolve interface texture names against textures loaded into
 * the test's resources. Item names are stored lower-cased, with NONE and the ticker name treated
 * specially, while rollover names keep their case and have no special names.
 */
#include "game/ui/items/interface_texture.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

class InterfaceTextureTest : public UiTest {
protected:
    static UiSpriteParams Params(const char* texture)
    {
        UiSpriteParams params;
        params.textureName = texture;
        return params;
    }
};

}  // namespace

TEST_F(InterfaceTextureTest, ItemTextureNamesAreLowerCasedAndLookedUpAmongTheLoadedInterfaceTextures)
{
    // Loading none.dds and the ticker's file lets the cases show that those names never use them.
    cTextureResource* button = AddTexture("game/gfx/interface/menu/button.dds", 16, 8);
    cTextureResource* none = AddTexture("game/gfx/interface/none.dds", 4, 4);
    cTextureResource* ticker = AddTexture("game/gfx/interface/rendertotickertexturehash.dds", 4, 4);
    struct Case {
        const char* name;
        const char* stored;
        c3DTexture* texture;
        const char* why;
    } cases[] = {
        {"Menu\\Button", "menu\\button", button->Texture(), "looked up lower-cased with '/'"},
        {"menu/button", "menu/button", button->Texture(), "as loaded"},
        {"NONE", "", nullptr, "no texture in any case"},
        {"", "", nullptr, "no name"},
        {"Missing", "missing", nullptr, "not loaded: none"},
        {"RenderToTickerTextureHash", "rendertotickertexturehash", nullptr,
         "the ticker's render target, never the file of that name"},
    };
    // A fresh item is made for each case, built with only the case's texture name.
    for (const Case& c : cases) {
        UiSpriteItem item(StringHash("item"), Params(c.name));
        EXPECT_EQ(item.textureName, c.stored) << c.why;
        if (c.texture == nullptr) {
            // A missing texture passes as either no texture object or one that holds no engine
            // texture.
            EXPECT_TRUE(!item.texture || item.texture->Texture() == nullptr) << c.why;
            continue;
        }
        ASSERT_TRUE(item.texture) << c.why;
        EXPECT_EQ(item.texture->Texture(), c.texture) << c.why;
        EXPECT_EQ(item.texture->GetName(), cString(c.stored)) << "named by the lower-cased name";
    }
    // Both files were loaded, so the empty results above come from the names alone.
    EXPECT_NE(none->Texture(), nullptr);
    EXPECT_NE(ticker->Texture(), nullptr);
}

TEST_F(InterfaceTextureTest, RolloverNamesKeepTheirCaseAndKnowNoSpecialNames)
{
    cTextureResource* glow = AddTexture("game/gfx/interface/glow.dds", 8, 8);
    cTextureResource* none = AddTexture("game/gfx/interface/none.dds", 4, 4);
    UiSpriteButton button(StringHash("button"), Params("none"), 0);
    button.SetRolloverTexture("Glow");
    EXPECT_EQ(button.rolloverTextureName, "Glow");
    ASSERT_TRUE(button.rolloverTexture);
    EXPECT_EQ(button.rolloverTexture->Texture(), glow->Texture());
    // Found even though it was loaded as glow.dds, since the lookup lower-cases the path, while
    // the texture's name keeps "Glow".
    EXPECT_EQ(button.rolloverTexture->GetName(), cString("game/gfx/interface/Glow.dds"));

    button.SetRolloverTexture("Missing");
    EXPECT_EQ(button.rolloverTexture->Texture(), glow->Texture()) << "kept as it was";
    button.SetRolloverTexture("NONE");
    // NONE is an ordinary name here and lower-cases to the loaded none.dds.
    EXPECT_EQ(button.rolloverTexture->Texture(), none->Texture()) << "a file named none";
}
