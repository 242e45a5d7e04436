#include "game/states/frontend/logo_screen_draw.h"

#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/texture/three_d_texture.h"
#include "game/states/frontend/ui_frame.h"
#include "game/states/logo_state.h"
#include "game/ui/items/counted_ref.h"
#include "game/ui/items/interface_texture.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kBlendCleared = 0x6800;
constexpr uint32_t kBlendSet = 0x1000;

// The atlas element of the screen's texture, made once per screen.
c3DAtlasElement* ScreenImage(const std::string& path)
{
    static std::string shownPath;
    static CountedRef<c3DAtlasElement> image;
    if (path != shownPath) {
        shownPath = path;
        image.Reset();
        if (c3DTexture* texture = FindInterfaceTexture(cString(path.c_str()))) {
            auto* element = new c3DAtlasElement(cString(path.c_str()));
            element->SetTexture(texture);
            image.Reset(element);
        }
    }
    return image.Get();
}

}  // namespace

void LogoScreenDraw(const StartupScreen& screen, float brightness)
{
    c3DAtlasElement* image = ScreenImage(screen.texture);
    DrawFrame([image, brightness](cR2DRender* pen, float width, float height) {
        const c3DTexture* texture = image != nullptr ? image->Texture() : nullptr;
        if (pen == nullptr || texture == nullptr)
            return;
        const uint32_t grey = uint32_t(std::clamp(int32_t(brightness * 255.0f), 0, 255));
        pen->Color = 0xff000000u | grey << 16 | grey << 8 | grey;
        pen->StateA = (pen->StateA & ~kBlendCleared) | kBlendSet;
        pen->SetTexture(0, image);
        pen->TextureTransform0 = {};
        pen->PositionTransform = {1, 0, width / 2, 0, 1, height / 2};
        const float size[2] = {float(texture->Desc().width), float(texture->Desc().height)};
        const float corner[2] = {-size[0] / 2, -size[1] / 2};
        pen->DrawAtlasImage(corner, size);
    });
}
