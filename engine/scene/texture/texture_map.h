#pragma once
// The engine's textures by name, so that a texture file loaded twice is shared, and the mip-skip
// count that textures made from files take. Names are compared by length and bytes. Main
// thread only.

#include "engine/core/text/string.h"

#include <cstdint>

class c3DTexture;

void RegisterTexture(c3DTexture* texture);
// Nothing when the texture is not entered.
void UnregisterTexture(c3DTexture* texture);
// The first texture entered under the name, or null; no reference is taken.
c3DTexture* FindTexture(const cString& name);
// Runs `visit` over every entered texture.
void ForEachTexture(void (*visit)(c3DTexture* texture, void* context), void* context);

uint32_t TextureMipSkip();
void SetTextureMipSkip(uint32_t skip);
