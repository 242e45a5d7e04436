// The render of a user interface system: the visible pages' sprites, buttons (with their
// rollovers), ticker bars, texts and font items, then the saving icon, through the 2D renderer.
// Layout points (0..1 of 1280 x 720, y upwards) become pixels of the main target (y downwards);
// item scales are multiplied by the UI scale.

#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/bridge/r2d_state_words.h"
#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/text/text.h"
#include "engine/scene/texture/three_d_texture.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/saving_icon.h"
#include "game/ui/ui_game_services.h"
#include "game/ui/user_interface_system.h"
#include "host/win32/windows.h"

#include <algorithm>

namespace {

// Draw flags of word A: each frame clears the blend bits 0x080, 0x100, 0x400 and sets 0x040 and
// 0x200; each quad sets its shader bits to one texture or colour only.
constexpr uint32_t kFrameFlagsCleared = 0x080 | 0x100 | 0x400;
constexpr uint32_t kFrameFlagsSet = 0x040 | 0x200;
constexpr uint32_t kShaderBits = 0x7800;
constexpr uint32_t kTexturedQuad = 0x1000;
constexpr uint32_t kColourQuad = 0x800;

constexpr float kTickerSpeed = 2.6f;            // reference pixels per frame
constexpr int32_t kTickerGap = 84;              // pixels between the end of a text and its copy
constexpr float kTickerBarWidth = 1280.0f;
constexpr float kTickerBarHeight = 42.0f;
constexpr uint32_t kTickerBarColour = 0xff480900u;     // A 255, R 72, G 9, B 0
constexpr float kPlaceholderSize = 10.0f;

struct Frame {
    cR2DRender& pen;
    float width;
    float height;
    float2 scale;
};


uint32_t ByteOf(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

float3 ScreenPoint(const Frame& frame, const float3& layout)
{
    return {layout.x * frame.width, frame.height - layout.y * frame.height, layout.z};
}

float3 ItemScale(const Frame& frame, const UiSpriteItem& item)
{
    const float3 scale = item.scale + item.scaleNow;
    return {scale.x * frame.scale.x, scale.y * frame.scale.y, scale.z};
}

// The item's colour, shade and place (its rotation and scale about the anchor) on the pen.
void SetItemPen(const Frame& frame, const UiSpriteItem& item, const float3& anchor)
{
    const uint32_t grey = ByteOf(item.brightness);
    frame.pen.Color = ByteOf(item.opacity) << 24 | grey << 16 | grey << 8 | grey;
    frame.pen.StateB = r2d_state::kSaturation.With(frame.pen.StateB, ByteOf(item.shade));
    const mat4x4 m = MatrixFromRotationScaleTranslation(item.rotation, anchor, ItemScale(frame, item));
    frame.pen.PositionTransform = {m.m[0][0], m.m[1][0], m.m[0][3], m.m[0][1], m.m[1][1], m.m[1][3]};
}

// The image at its native pixel size centred on the pen's place, or the 10 x 10 placeholder.
void DrawImage(const Frame& frame, c3DAtlasElement* image)
{
    frame.pen.StateA = (frame.pen.StateA & ~kShaderBits) | (image != nullptr ? kTexturedQuad : kColourQuad);
    frame.pen.SetTexture(0, image);
    frame.pen.TextureTransform0 = {};
    float size[2] = {kPlaceholderSize, kPlaceholderSize};
    if (image != nullptr) {
        const c3DTexture* texture = image->Texture();
        const float4& box = image->Coordinates();
        const float width = texture != nullptr ? float(texture->Desc().width) : 0.0f;
        const float height = texture != nullptr ? float(texture->Desc().height) : 0.0f;
        size[0] = float(int32_t((box.z - box.x) * width + 0.5f));
        size[1] = float(int32_t((box.w - box.y) * height + 0.5f));
    }
    const float corner[2] = {-size[0] / 2, -size[1] / 2};
    frame.pen.DrawAtlasImage(corner, size);
    frame.pen.TextureTransform0 = {};
}

float3 TextAnchor(const UiSpriteItem& item)
{
    return item.textPosition + item.positionNow + item.offset + item.offsetNow;
}

// The item's text with its box centred on the text anchor.
cText* PlaceItemText(const Frame& frame, UiSpriteItem& item)
{
    const float3 at = ScreenPoint(frame, TextAnchor(item));
    cText* text = item.FitTextBox();
    text->X = int32_t(at.x - float(text->BoxWidth) / 2);
    text->Y = int32_t(at.y - float(text->BoxHeight) / 2);
    return text;
}

void DrawQuad(const Frame& frame, const UiSpriteItem& item)
{
    SetItemPen(frame, item, ScreenPoint(frame, item.position + item.offset + item.offsetNow + item.positionNow));
    DrawImage(frame, item.texture.Get());
}

// The ticker bar in place of the item's quad, and the active ticker text scrolling over it (a
// second copy one period further right while the first has not yet filled the bar).
void DrawTickerBar(const Frame& frame, const UiSpriteItem& item, UserInterfaceSystem& ui)
{
    const float3 anchor = ScreenPoint(frame, TextAnchor(item));
    SetItemPen(frame, item, anchor);
    frame.pen.Color = kTickerBarColour;
    frame.pen.StateA = (frame.pen.StateA & ~kShaderBits) | kColourQuad;
    frame.pen.SetTexture(0, nullptr);
    const float corner[2] = {-kTickerBarWidth / 2, -kTickerBarHeight / 2};
    const float size[2] = {kTickerBarWidth, kTickerBarHeight};
    frame.pen.DrawAtlasImage(corner, size);
    auto* text = static_cast<cText*>(ui.activeTicker.Get());
    if (text == nullptr)
        return;
    if (text->Dirty)
        text->Layout();
    const int32_t width = text->LaidOutWidth;
    const int32_t period = std::max(int32_t(kTickerBarWidth), width + kTickerGap);
    if (float(width) / 2 + ui.tickerScroll + kTickerBarWidth / 2 < 0)
        ui.tickerScroll += float(period);
    const int32_t y = int32_t(anchor.y - float(text->LaidOutHeight / 2));
    const float left = anchor.x - float(width) * 0.5f;
    if (ui.tickerScroll - float(width / 2) < 0)
        text->DrawAt(int32_t(left + (ui.tickerScroll + float(period)) * frame.scale.x), y, frame.scale.x,
                     frame.scale.y);
    text->DrawAt(int32_t(left + ui.tickerScroll * frame.scale.x), y, frame.scale.x, frame.scale.y);
}

void RenderSprite(const Frame& frame, UiSpriteItem& item, UserInterfaceSystem& ui)
{
    if (!item.visible)
        return;
    if (!item.textureName.empty()) {
        if (item.tickerShader)
            DrawTickerBar(frame, item, ui);
        else
            DrawQuad(frame, item);
    }
    if (item.textFromKey || item.textIsWide)
        PlaceItemText(frame, item)->Draw(frame.scale.x, frame.scale.y);
}

void RenderButton(const Frame& frame, UiSpriteButton& button)
{
    if (!button.visible)
        return;
    if (!button.textureName.empty())
        DrawQuad(frame, button);
    if (!button.rolloverTextureName.empty() && button.rolloverShown) {
        SetItemPen(frame, button, ScreenPoint(frame, button.rolloverPosition));
        DrawImage(frame, button.rolloverTexture.Get());
    }
    if (button.textFromKey && !button.textIsWide) {
        cText* text = PlaceItemText(frame, button);
        text->DrawAt(text->X, text->Y, frame.scale.x, frame.scale.y);
    }
}

void RenderFont(const Frame& frame, UiFontItem& font)
{
    if (!font.visible)
        return;
    const float3 at = ScreenPoint(frame, font.position);
    cText* text = font.GetTextForDraw();
    text->DrawAt(int32_t(at.x - float(text->BoxWidth / 2)), int32_t(at.y - float(text->BoxHeight / 2)), frame.scale.x,
                 frame.scale.y);
}

}  // namespace

bool UserInterfaceWindowShown()
{
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* main = windows != nullptr ? windows->GetMainWindow() : nullptr;
    if (main == nullptr || main->CloseRequested != 0 || !windows->HasFocus())
        return false;
    const cWindowDesc* desc = main->Desc();
    if (desc == nullptr || !desc->IsA(cWindowDescWin32::Class()))
        return true;
    const HWND native = static_cast<const cWindowDescWin32*>(desc)->Native;
    return native == nullptr || !IsIconic(native);
}


void UserInterfaceSystem::Render()
{
    cR2DRender* pen = cR2DRender::Instance();
    if (pen == nullptr || !UserInterfaceWindowShown())
        return;
    if (const auto& scale = GetUiGameServices().uiScale)
        uiScale = scale();
    pen->StateA = (pen->StateA & ~kFrameFlagsCleared) | kFrameFlagsSet;
    tickerScroll -= kTickerSpeed;
    const cMainTarget* target = cMainTarget::Instance();
    const Frame frame{*pen, target != nullptr ? float(target->Viewport.width) : 0.0f,
                      target != nullptr ? float(target->Viewport.height) : 0.0f, uiScale};
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (!page->visible)
            continue;
        for (const std::shared_ptr<UiElement>& element : page->elements) {
            if (element->typeId == kUiSpriteItemId)
                RenderSprite(frame, static_cast<UiSpriteItem&>(*element), *this);
            else if (element->typeId == kUiSpriteButtonId)
                RenderButton(frame, static_cast<UiSpriteButton&>(*element));
            else if (element->typeId == kUiFontItemId)
                RenderFont(frame, static_cast<UiFontItem&>(*element));
        }
    }
    UiSpriteItem* icon = SavingIcon();
    if (icon != nullptr && icon->opacity > 0 && !icon->textureName.empty())
        DrawQuad(frame, *icon);
}
