#include "engine/scene/batched/default_detail_textures.h"

namespace {

c3DTexture* g_defaultDetailTextures[2] = {};

}  // namespace

void SetDefaultDetailTextures(c3DTexture* first, c3DTexture* second)
{
    g_defaultDetailTextures[0] = first;
    g_defaultDetailTextures[1] = second;
}

c3DTexture* DefaultDetailTexture(int32_t index)
{
    return index == 0 || index == 1 ? g_defaultDetailTextures[index] : nullptr;
}
