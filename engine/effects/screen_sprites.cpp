/*
 * Sets up a texture as a grid of equal sprite cells, picks a random cell's texture rectangle, and
 * turns a 2D vector into a unit direction.
 */
#include "engine/effects/screen_sprites.h"

#include "engine/core/object/random.h"
#include "engine/effects/effect_random.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/texture/three_d_texture.h"

#include <cmath>

c3DTexture* cSpriteCells::SetUp(const cGlobalRef& texture, int32_t columns, int32_t rows)
{
    // Clamping to 1 keeps the divisions here and the modulo in RandomRectangle away from zero.
    columnCount = std::max(columns, 1);
    rowCount = std::max(rows, 1);
    cellU = 1.0f / static_cast<float>(columnCount);
    cellV = 1.0f / static_cast<float>(rowCount);
    // Cleared first, so a reference that is null or not a texture resource leaves the pixel size
    // at 0.
    cellWidth = 0;
    cellHeight = 0;
    cObject* object = texture.object;
    if (object == nullptr || !object->IsA(cTextureResource::Class())) {
        return nullptr;
    }
    c3DTexture* loaded = static_cast<cTextureResource*>(object)->Texture();
    if (loaded != nullptr) {
        // Unsigned integer division truncates: 256 pixels over 3 columns gives 85.
        cellWidth = static_cast<int32_t>(static_cast<uint32_t>(loaded->Desc().width) / static_cast<uint32_t>(columnCount));
        cellHeight = static_cast<int32_t>(static_cast<uint32_t>(loaded->Desc().height) / static_cast<uint32_t>(rowCount));
    }
    return loaded;
}

void cSpriteCells::RandomRectangle(float& left, float& top, float& right, float& bottom) const
{
    const uint32_t cells = static_cast<uint32_t>(columnCount) * static_cast<uint32_t>(rowCount);
    const uint32_t index = (EffectRandom().Next() >> 1) % cells;
    // Cells are counted row by row. With 4 columns and 2 rows, index 6 is column 2, row 1, giving
    // left 0.5, top 0.5, right 0.75, bottom 1.
    left = static_cast<float>(index % static_cast<uint32_t>(columnCount)) * cellU;
    top = static_cast<float>(index / static_cast<uint32_t>(columnCount)) * cellV;
    right = left + cellU;
    bottom = top + cellV;
}

void NormaliseDirection(float& x, float& y)
{
    const float lengthSq = x * x + y * y;
    // Only an exact zero takes the fallback; a tiny vector is still scaled.
    if (lengthSq == 0.0f) {
        x = 1.0f;
        y = 0.0f;
        return;
    }
    const float k = 1.0f / std::sqrt(lengthSq);
    x *= k;
    y *= k;
}
