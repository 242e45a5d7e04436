/*
 * Builds the loading screen's text and, when the interface texture is found, its background
 * element. Draw puts both through a 2D pen: first the image, centred at its own pixel size, then
 * the text at a margin of 7.5% of the window.
 */
#include "game/ui/loading_screen.h"

#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "engine/scene/texture/three_d_texture.h"
#include "game/ui/items/interface_texture.h"
#include "game/ui/items/localized_text.h"

LoadingScreen::LoadingScreen()
{
    // The text is made apart from the image lookup, so a screen without its image still has it.
    m_text.Reset(new cText());
    m_text->Dirty = true;
    m_text->SetFont(cString(kFontFace), kFontSize);
    SetLocalizedKey(*m_text, kTextKey);
    FitTextBoxTo(*m_text, 1);
    const cString path(kBackground);
    if (c3DTexture* texture = FindInterfaceTexture(path)) {
        m_background.Reset(new c3DAtlasElement(path));
        m_background->SetTexture(texture);
        // Readiness becomes kReady only on this path; without the texture it keeps its initial 0.
        m_readiness = kReady;
    }
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::Draw(cR2DRender& pen, float width, float height) const
{
    constexpr uint32_t kWhite = 0xffffffffu;
    constexpr uint32_t kBlendCleared = 0x6800;
    constexpr uint32_t kBlendSet = 0x1000;
    constexpr float kTextMargin = 0.075f;
    c3DAtlasElement* background = m_background.Get();
    // Both the element and its texture must be present; otherwise only the text is drawn.
    if (const c3DTexture* texture = background != nullptr ? background->Texture() : nullptr) {
        pen.Color = kWhite;
        pen.StateA = (pen.StateA & ~kBlendCleared) | kBlendSet;
        pen.SetTexture(0, background);
        pen.TextureTransform0 = {};
        // The transform moves the origin to the window's centre, and a corner at minus half the
        // image size centres the image. For a 1280 x 720 window and a 64 x 32 image the box spans
        // 608..672 by 344..376.
        pen.PositionTransform = {1, 0, width / 2, 0, 1, height / 2};
        const float size[2] = {float(texture->Desc().width), float(texture->Desc().height)};
        const float corner[2] = {-size[0] / 2, -size[1] / 2};
        pen.DrawAtlasImage(corner, size);
        // Puts the pen's transform back to its default so it does not stay on the pen after the
        // image.
        pen.PositionTransform = {};
    }
    // The margins are truncated to whole pixels: 0.075 x 1280 = 96 and 0.075 x 720 = 54.
    m_text->DrawAt(int32_t(kTextMargin * width), int32_t(kTextMargin * height), 1.0f, 1.0f);
}
