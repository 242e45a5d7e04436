#pragma once
// The game object's two default detail-object textures, bound to a detail template sub-mesh that
// lacks texture 0 or texture 1. The game object sets them; they are not held here.

#include "engine/scene/texture/three_d_texture.h"

#include <cstdint>

void SetDefaultDetailTextures(c3DTexture* first, c3DTexture* second);
// Index 0 or 1; null when unset or out of range.
c3DTexture* DefaultDetailTexture(int32_t index);
