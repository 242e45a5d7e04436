#include "engine/scene/texture/texture_map.h"

#include "engine/core/containers/array.h"
#include "engine/scene/texture/three_d_texture.h"

namespace {

cArray<c3DTexture*>& Textures()
{
    static cArray<c3DTexture*> textures;
    return textures;
}

uint32_t s_mipSkip = 0;

}  // namespace

void RegisterTexture(c3DTexture* texture)
{
    Textures().PushBack(texture);
}

void UnregisterTexture(c3DTexture* texture)
{
    cArray<c3DTexture*>& textures = Textures();
    for (int32_t i = 0; i < textures.Count(); ++i) {
        if (textures[i] == texture) {
            textures.RemoveAt(i);
            return;
        }
    }
}

c3DTexture* FindTexture(const cString& name)
{
    for (c3DTexture* texture : Textures()) {
        if (texture->GetName() == name)
            return texture;
    }
    return nullptr;
}

void ForEachTexture(void (*visit)(c3DTexture* texture, void* context), void* context)
{
    for (c3DTexture* texture : Textures())
        visit(texture, context);
}

uint32_t TextureMipSkip()
{
    return s_mipSkip;
}

void SetTextureMipSkip(uint32_t skip)
{
    s_mipSkip = skip;
}
