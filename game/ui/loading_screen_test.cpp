/*
 * Tests the loading screen with textures added through the UI test environment. Without the exact
 * background path there is no background and readiness stays 0; with it, the background holds that
 * texture and readiness is kReady. Drawing into a pen puts the image first, centred and white,
 * followed by text items inside the margin.
 */
#include "game/ui/loading_screen.h"

#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "game/ui/items/ui_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using LoadingScreenTest = UiTest;

TEST_F(LoadingScreenTest, WithoutItsImageTheScreenHasNoBackgroundAndIsNotReadyButHasItsText)
{
    // Only a different file is added, so the lookup of kBackground finds nothing.
    AddTexture("game/gfx/interface/loadingscreen/loading02.dds", 8, 8);
    LoadingScreen screen;
    EXPECT_EQ(screen.Background(), nullptr);
    EXPECT_EQ(screen.Readiness(), 0);
    ASSERT_NE(screen.Text(), nullptr);
    EXPECT_EQ(screen.Text()->Text, cStringW(u"S_LOADING")) << "the key, without a localization server";
}

TEST_F(LoadingScreenTest, WithItsImageTheScreenIsReady)
{
    cTextureResource* image = AddTexture("game/gfx/interface/loadingscreen/loading01.dds", 8, 8);
    LoadingScreen screen;
    ASSERT_NE(screen.Background(), nullptr);
    EXPECT_EQ(screen.Background()->Texture(), image->Texture());
    EXPECT_EQ(screen.Readiness(), LoadingScreen::kReady);
}

// The pixel box {left, top, right, bottom} of a drawn item.
std::array<float, 4> ItemBox(const cR2DRender& pen, const cR2DDrawItem& item)
{
    // The box starts inverted so the first vertex sets all four sides; each further vertex can
    // only widen it.
    std::array<float, 4> box = {1e9f, 1e9f, -1e9f, -1e9f};
    for (int32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
        const cR2DVertex& vertex = pen.Vertices()[v];
        box = {std::min(box[0], vertex.x), std::min(box[1], vertex.y), std::max(box[2], vertex.x),
               std::max(box[3], vertex.y)};
    }
    return box;
}

// The screen's font made from the test font, and a 2D pen for its frames.
class LoadingScreenDrawTest : public UiTest {
protected:
    LoadingScreenDrawTest()
    {
        Describe(LoadingScreen::kFontFace, LoadingScreen::kFontSize);
        manager->Init();
        // The extra reference is given back in the destructor, after Flush.
        pen->AddRef();
    }
    ~LoadingScreenDrawTest() override
    {
        pen->Flush();
        pen->Release();
    }

    cR2DRender* pen = new cR2DRender();
};

TEST_F(LoadingScreenDrawTest, TheImageIsInTheMiddleInWhiteAndTheTextAtItsMargin)
{
    // A 64 x 32 image in a 1280 x 720 window is centred at (640, 360), so it spans 608..672 and
    // 344..376.
    AddTexture("game/gfx/interface/loadingscreen/loading01.dds", 64, 32);
    LoadingScreen screen;
    screen.Draw(*pen, 1280.0f, 720.0f);

    ASSERT_GE(pen->Items().Count(), 2) << "the image, then the text";
    const cR2DDrawItem& image = pen->Items()[0];
    EXPECT_EQ(image.textures[0].Get(), screen.Background());
    EXPECT_EQ(pen->Vertices()[image.firstVertex].color0, 0xffffffffu);
    EXPECT_EQ(ItemBox(*pen, image), (std::array<float, 4>{608.0f, 344.0f, 672.0f, 376.0f}));
    // Every item after the image is text: it starts inside the 96 and 54 margins and ends left of
    // the window's middle at 640.
    for (int32_t i = 1; i < pen->Items().Count(); ++i) {
        const std::array<float, 4> glyphs = ItemBox(*pen, pen->Items()[i]);
        EXPECT_GE(glyphs[0], 96.0f) << "7.5% of 1280";
        EXPECT_GE(glyphs[1], 54.0f) << "7.5% of 720";
        EXPECT_LT(glyphs[2], 640.0f);
    }
}

TEST_F(LoadingScreenDrawTest, WithoutItsImageOnlyTheTextIsDrawn)
{
    // No texture is added, so Draw skips the image and every item lies at the text margin.
    LoadingScreen screen;
    screen.Draw(*pen, 1280.0f, 720.0f);
    ASSERT_GE(pen->Items().Count(), 1);
    for (int32_t i = 0; i < pen->Items().Count(); ++i)
        EXPECT_GE(ItemBox(*pen, pen->Items()[i])[0], 96.0f) << "only the text, at its margin";
}

}  // namespace
