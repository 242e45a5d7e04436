#pragma once
// The two default detail-object textures, bound to a detail template sub-mesh that lacks
// texture 0 or texture 1. They belong to the engine game object, which lies above the scene: it
// names itself their source while it exists.

#include "engine/scene/texture/three_d_texture.h"

#include <cstdint>

// The default detail texture at index 0 or 1, or null.
using cDefaultDetailTextureSource = c3DTexture* (*)(int32_t index);
void SetDefaultDetailTextureSource(cDefaultDetailTextureSource source);

// Index 0 or 1 from the source; null without a source or out of range.
c3DTexture* DefaultDetailTexture(int32_t index);
