// The texture of sprite items: the texture name resolved once, when the item is built.

#include "game/ui/items/ui_sprite_item.h"

#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/resources/atlas_element.h"
#include "game/ui/items/interface_texture.h"

#include <cctype>

// Resolves the item's texture name to an atlas element wrapping the found image. The name is
// lower-cased in place first, so later reads see the lower-case form.
void UiSpriteItem::ResolveTexture()
{
    for (char& c : textureName) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    // An empty name or "none" clears the name and sets no texture.
    if (textureName.empty() || textureName == "none") {
        textureName.clear();
        return;
    }
    c3DTexture* image = nullptr;
    if (textureName == kTickerTextureName) {
        c3DEngine* engine = c3DEngine::Current();
        // The ticker texture comes from the engine's render target, so it can be null when no
        // engine is current; an element is still made.
        image = engine != nullptr ? engine->GetTexture(cString(kTickerRenderTarget)) : nullptr;
    } else {
        image = FindInterfaceTexture(InterfaceTexturePath(textureName));
        // An interface texture that is not found leaves the name set and the texture unchanged.
        if (image == nullptr)
            return;
    }
    auto* element = new c3DAtlasElement(cString(textureName.c_str()));
    element->SetTexture(image);
    SetTexture(element);
}
