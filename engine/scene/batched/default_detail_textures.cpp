/*
 * Keeps one source function; a lookup calls it only for index 0 or 1 and otherwise returns null.
 */
#include "engine/scene/batched/default_detail_textures.h"

namespace {

cDefaultDetailTextureSource g_source = nullptr;

}  // namespace

void SetDefaultDetailTextureSource(cDefaultDetailTextureSource source)
{
    g_source = source;
}

c3DTexture* DefaultDetailTexture(int32_t index)
{
    return g_source != nullptr && (index == 0 || index == 1) ? g_source(index) : nullptr;
}
