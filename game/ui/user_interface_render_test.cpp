/*
 * Checks UserInterfaceSystem::Render by reading back what it queued on the 2D renderer. Each test
 * builds pages and items on a 1920 x 1080 main target with a UI scale of 1.5, renders, and turns
 * the queued draw items into quads with Frame(). Expected pixels follow from layout points scaled
 * by the viewport with y flipped, and from texture pixel sizes times 1.5; for example, the 256 x
 * 64 button draws 384 x 96. Frame() must follow every Render, because it both reads and flushes
 * the queue, so each check sees exactly one frame.
 */
#include "game/ui/user_interface_system.h"

#include "engine/core/messages/message_server.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/r2d/r2d_render.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_test_env.h"
#include "game/ui/ui_game_services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The one page every test adds to; SetUp creates it visible.
constexpr uint32_t kPage = StringHash("page");

// One quad of the frame: its kind (image name, or "" without one), centre, size and colour.
struct DrawnQuad {
    std::string image;
    float x, y, width, height;
    // Read from the first vertex only, so it is the colour the pen packed: alpha in the top byte,
    // then the three grey bytes.
    uint32_t color;
};

class UserInterfaceRenderTest : public UiTest {
protected:
    // The pen holds a reference until TearDown releases it, and the services supply the 1.5 scale
    // that Render copies into uiScale on every shown frame.
    void SetUp() override
    {
        UiTest::SetUp();
        manager.Init();
        // A layout point (x, y) lands at pixel (1920x, 1080 - 1080y), so the point 0.5, 0.5 lands
        // at 960, 540.
        target.Viewport = {0, 0, 1920, 1080};
        pen = new cR2DRender();
        pen->AddRef();
        services.uiScale = [] { return float2{1.5f, 1.5f}; };
        SetUiGameServices(&services);
        // Sprites name these textures by their short names, and their pixel sizes set the drawn
        // quad sizes.
        AddTexture("game/gfx/interface/button.dds", 256, 64);
        AddTexture("game/gfx/interface/glow.dds", 128, 32);
        ui.AddPage(kPage, true, 0);
    }
    void TearDown() override
    {
        // Unset first, so nothing calls into this fixture's services after the fixture is gone.
        SetUiGameServices(nullptr);
        pen->Release();
        manager.Shutdown();
    }

    std::shared_ptr<UiSpriteItem> AddSprite(const char* texture, float x, float y)
    {
        UiSpriteParams params;
        params.position = {x, y, 0};
        params.textureName = texture;
        auto sprite = std::make_shared<UiSpriteItem>(StringHash(texture), params);
        sprite->visible = true;
        ui.AddElementToPage(kPage, sprite);
        return sprite;
    }
    // The quads drawn since the last call.
    std::vector<DrawnQuad> Frame()
    {
        std::vector<DrawnQuad> quads;
        for (int32_t i = 0; i < pen->Items().Count(); ++i) {
            const cR2DDrawItem& item = pen->Items()[i];
            // The bounds start inverted so that the first vertex sets them; each quad's centre and
            // size come from the box around its vertices.
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            for (int32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
                const cR2DVertex& vertex = pen->Vertices()[v];
                left = std::min(left, vertex.x);
                right = std::max(right, vertex.x);
                top = std::min(top, vertex.y);
                bottom = std::max(bottom, vertex.y);
            }
            // A placeholder or a ticker bar has no texture, so its image name is empty.
            const c3DAtlasElement* image = item.textures[0].Get();
            quads.push_back({image != nullptr ? std::string(image->GetName().Text()) : "", (left + right) / 2,
                             (top + bottom) / 2, right - left, bottom - top, pen->Vertices()[item.firstVertex].color0});
        }
        // Flushing empties the queue, so the next call sees only the next frame.
        pen->Flush();
        return quads;
    }

    cMessageServer messages;
    cInputManager input;
    cWindowManagerWin32 manager;
    cMainTarget target;
    cR2DRender* pen = nullptr;
    UiGameServices services;
    UserInterfaceSystem ui;
};

}  // namespace

TEST_F(UserInterfaceRenderTest, SpritesAreDrawnAtTheirScreenPointsScaledByTheUiScale)
{
    auto centre = AddSprite("button", 0.5f, 0.5f);
    centre->brightness = 0.5f;
    // 2.0 scales to 510, which is above 255, so alpha clamps to 0xff; brightness 0.5 gives 127.5,
    // which truncates to 0x7f.
    centre->opacity = 2.0f;
    AddSprite("glow", 0.25f, 0.0f);
    // No texture is loaded under this name, so the sprite draws the 10 x 10 placeholder (15 x 15
    // after scaling) at the top-right corner, pixel 1920, 0.
    AddSprite("missing", 1.0f, 1.0f);
    AddSprite("", 0.5f, 0.5f);
    ui.Render();
    const std::vector<DrawnQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 3u) << "an empty texture name draws nothing";
    EXPECT_FLOAT_EQ(quads[0].x, 960);
    EXPECT_FLOAT_EQ(quads[0].y, 540);
    EXPECT_FLOAT_EQ(quads[0].width, 256 * 1.5f);
    EXPECT_FLOAT_EQ(quads[0].height, 64 * 1.5f);
    EXPECT_EQ(quads[0].color, 0xff7f7f7fu) << "brightness greys, the opacity clamps";
    EXPECT_FLOAT_EQ(quads[1].x, 480);
    EXPECT_FLOAT_EQ(quads[1].y, 1080) << "y = 0 lies on the bottom edge";
    EXPECT_EQ(quads[2].image, "") << "an unloaded texture draws the placeholder";
    EXPECT_FLOAT_EQ(quads[2].width, 15);
    EXPECT_FLOAT_EQ(quads[2].x, 1920);
    EXPECT_FLOAT_EQ(quads[2].y, 0);
    EXPECT_FLOAT_EQ(ui.uiScale.x, 1.5f);
}

TEST_F(UserInterfaceRenderTest, ARolloverFollowsItsButtonAndHiddenOrInvisibleThingsAreNotDrawn)
{
    UiSpriteParams params;
    params.position = {0.5f, 0.5f, 0};
    params.textureName = "button";
    auto button = std::make_shared<UiSpriteButton>(StringHash("play"), params, 0);
    button->visible = true;
    button->SetRolloverTexture("glow");
    // The rollover is drawn at its own point, 0.25 of 1920 = 480, not at the button's point.
    button->rolloverPosition = {0.25f, 0.5f, 0};
    ui.AddElementToPage(kPage, button);
    ui.Render();
    EXPECT_EQ(Frame().size(), 1u) << "no rollover while it is not shown";
    button->rolloverShown = true;
    ui.Render();
    std::vector<DrawnQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].x, 480);
    EXPECT_FLOAT_EQ(quads[1].width, 128 * 1.5f);
    button->visible = false;
    ui.Render();
    EXPECT_TRUE(Frame().empty());
    button->visible = true;
    // The button is shown again, so only the page's visibility keeps it from being drawn.
    ui.pages[0]->visible = false;
    ui.Render();
    EXPECT_TRUE(Frame().empty()) << "a hidden page is not drawn";
}

TEST_F(UserInterfaceRenderTest, NothingIsDrawnOrChangedWhileTheWindowIsMinimisedClosingOrInactive)
{
    AddSprite("button", 0.5f, 0.5f);
    cWindow* main = manager.GetMainWindow();
    ASSERT_NE(main, nullptr);
    const HWND native = static_cast<const cWindowDescWin32*>(main->Desc())->Native;
    ShowWindow(native, SW_MINIMIZE);
    ui.Render();
    EXPECT_TRUE(Frame().empty()) << "minimised";
    // Render returns before it advances the ticker, so the scroll stays at 0 while nothing is
    // shown.
    EXPECT_FLOAT_EQ(ui.tickerScroll, 0);
    ShowWindow(native, SW_SHOW);
    cWindowManagerWin32::SetFocusFlag(false);
    ui.Render();
    EXPECT_TRUE(Frame().empty()) << "inactive";
    cWindowManagerWin32::SetFocusFlag(true);
    main->CloseRequested = 1;
    ui.Render();
    EXPECT_TRUE(Frame().empty()) << "closing";
    main->CloseRequested = 0;
    ui.Render();
    EXPECT_EQ(Frame().size(), 1u);
    // One shown frame moves the scroll back by the ticker speed of 2.6.
    EXPECT_FLOAT_EQ(ui.tickerScroll, -2.6f);
}

TEST_F(UserInterfaceRenderTest, TheTickerBarScrollsItsTextByAPeriodOfTheTextOrTheBar)
{
    auto bar = AddSprite("button", 0.5f, 0.05f);
    bar->tickerShader = true;
    cText text;
    ui.SetActiveTicker(&text);
    // Render first subtracts 2.6. Width 2000: the period is max(1280, 2084) = 2084, and 1000 -
    // 1642.6 + 640 = -2.6 < 0, so 2084 is added. Width 500: the period is the bar's 1280, and 250
    // - 902.6 + 640 < 0 also wraps. At -102.6 the sum is positive, so there is no wrap.
    const struct {
        int32_t width;
        float scroll;
        float after;
    } cases[] = {{2000, -1640.0f, -1642.6f + 2084}, {500, -900.0f, -902.6f + 1280}, {500, -100.0f, -102.6f}};
    for (const auto& c : cases) {
        text.LaidOutWidth = c.width;
        text.LaidOutHeight = 20;
        text.Dirty = false;
        ui.tickerScroll = c.scroll;
        ui.Render();
        EXPECT_NEAR(ui.tickerScroll, c.after, 1e-3f) << c.width;
        const std::vector<DrawnQuad> quads = Frame();
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(quads[0].color, 0xff480900u);
        EXPECT_FLOAT_EQ(quads[0].width, 1280 * 1.5f);
        EXPECT_FLOAT_EQ(quads[0].height, 42 * 1.5f);
        // The main copy is drawn last, so text.X is expected at its place: the bar centre 960,
        // less half the width, plus the scroll times 1.5.
        EXPECT_EQ(text.X, int32_t(960 - c.width * 0.5f + ui.tickerScroll * 1.5f)) << c.width;
    }
}

TEST_F(UserInterfaceRenderTest, TheSavingIconIsDrawnLastAndOnlyWhileItIsNotTransparent)
{
    AddTexture("game/gfx/interface/car_anim.dds", 64, 64);
    // A fresh system; its saving icon starts at opacity 0, so only the sprite is drawn at first.
    UserInterfaceSystem withIcon;
    withIcon.AddPage(kPage, true, 0);
    UiSpriteParams params;
    params.position = {0.5f, 0.5f, 0};
    params.textureName = "button";
    auto sprite = std::make_shared<UiSpriteItem>(StringHash("s"), params);
    sprite->visible = true;
    withIcon.AddElementToPage(kPage, sprite);
    withIcon.Render();
    EXPECT_EQ(Frame().size(), 1u) << "the icon starts transparent";
    // Any opacity above 0 draws the icon after all page items; 0.5 packs to alpha 127.
    savingIconSlot->opacity = 0.5f;
    withIcon.Render();
    const std::vector<DrawnQuad> quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].x, 0.93f * 1920);
    EXPECT_EQ(quads[1].color >> 24, 127u);
}

TEST_F(UserInterfaceRenderTest, AWideTextShowsOnASpriteButNotOnAButtonAndFontItemsCentreTheirBoxes)
{
    auto sprite = AddSprite("", 0.5f, 0.5f);
    // This sprite has no texture name and draws no quad, but its wide text is still placed on the
    // text anchor, 0.25 of 1920 = 480.
    sprite->SetWideText(cStringW(u"wide"));
    sprite->textPosition = {0.25f, 0.5f, 0};
    UiSpriteParams params;
    params.position = {0.5f, 0.5f, 0};
    auto button = std::make_shared<UiSpriteButton>(StringHash("play"), params, 0);
    button->visible = true;
    button->SetWideText(cStringW(u"wide"));
    ui.AddElementToPage(kPage, button);
    auto font = std::make_shared<UiFontItem>(StringHash("caption"));
    font->visible = true;
    font->position = {0.5f, 0.5f, 0};
    font->SetBoxSize(0.5f, 0.1f);
    ui.AddElementToPage(kPage, font);
    // -1 marks an untouched text, so the checks can tell whether Render placed it.
    sprite->text->X = button->text->X = -1;
    ui.Render();
    EXPECT_EQ(sprite->text->X, int32_t(480 - float(sprite->text->BoxWidth) / 2)) << "the sprite's text is placed";
    EXPECT_EQ(button->text->X, -1) << "a button shows no wide text";
    // The font box is 0.5 x 0.1 of the 1280 x 720 reference, 640 x 72, centred on 960, 540, so its
    // corner lies 320 and 36 back; the box is not scaled to the 1920 viewport.
    EXPECT_EQ(font->textObject->X, 960 - 320);
    EXPECT_EQ(font->textObject->Y, 540 - 36);
}
