#include "game/ui/loading_screen.h"

#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "game/ui/items/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

using LoadingScreenTest = UiTest;

TEST_F(LoadingScreenTest, WithoutItsImageTheScreenHasNoBackgroundAndIsNotReadyButHasItsText)
{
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

}  // namespace
