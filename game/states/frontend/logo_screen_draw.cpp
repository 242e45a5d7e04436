/*
 * Wraps the loaded interface texture of a path in an atlas element held by a private
 * LogoScreenImage subtype. LogoScreenDraw casts back to that subtype, so it needs images made by
 * FindLogoScreenImage. The frame callback captures the raw element pointer and the brightness.
 */
#include "game/states/frontend/logo_screen_draw.h"

#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/texture/three_d_texture.h"
#include "game/states/frontend/ui_frame.h"
#include "game/ui/items/counted_ref.h"
#include "game/ui/items/interface_texture.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlendCleared = 0x6800;
constexpr uint32_t kBlendSet = 0x1000;

class AtlasScreenImage : public LogoScreenImage {
public:
    CountedRef<c3DAtlasElement> element;
};

}  // namespace

std::shared_ptr<LogoScreenImage> FindLogoScreenImage(const std::string& path)
{
    const cString name(path.c_str());
    c3DTexture* texture = FindInterfaceTexture(name);
    if (texture == nullptr)
        return nullptr;
    auto image = std::make_shared<AtlasScreenImage>();
    image->element.Reset(new c3DAtlasElement(name));
    image->element->SetTexture(texture);
    return image;
}

void LogoScreenDraw(const LogoScreenImage& screen, float brightness)
{
    c3DAtlasElement* image = static_cast<const AtlasScreenImage&>(screen).element.Get();
    DrawFrame([image, brightness](cR2DRender* pen, float width, float height) {
        const c3DTexture* texture = image != nullptr ? image->Texture() : nullptr;
        // Without a pen or a texture the frame draws nothing.
        if (pen == nullptr || texture == nullptr)
            return;
        // For example, brightness 0.5 gives int(127.5) = 127, so the color is 0xff7f7f7f;
        // brightness 1.2 gives 306, which is clamped to 255.
        const uint32_t grey = uint32_t(std::clamp(int32_t(brightness * 255.0f), 0, 255));
        pen->Color = 0xff000000u | grey << 16 | grey << 8 | grey;
        // Only the bits of kBlendCleared are cleared and then kBlendSet is set; every other bit of
        // StateA is kept.
        pen->StateA = (pen->StateA & ~kBlendCleared) | kBlendSet;
        pen->SetTexture(0, image);
        pen->TextureTransform0 = {};
        // Moves the origin to the window's center; the corner of minus half the size then centers
        // the image on it.
        pen->PositionTransform = {1, 0, width / 2, 0, 1, height / 2};
        const float size[2] = {float(texture->Desc().width), float(texture->Desc().height)};
        const float corner[2] = {-size[0] / 2, -size[1] / 2};
        pen->DrawAtlasImage(corner, size);
    });
}
