#pragma once
// The textures of interface items: resources named "game/gfx/interface/<name>.dds", already
// loaded (nothing is read here), and the ticker's render target.

#include "engine/core/text/string.h"

#include <string>

class c3DTexture;

// The texture name that stands for the ticker's render target, in lower case.
inline constexpr const char* kTickerTextureName = "rendertotickertexturehash";
// The engine texture of the ticker's render target.
inline constexpr const char* kTickerRenderTarget = "TickerRTTexture";

// "game/gfx/interface/<name>.dds", the name's letter case kept.
cString InterfaceTexturePath(const std::string& name);
// The texture of the loaded resource at the path (looked up lower-cased, "\" as "/"); null when
// none is loaded.
c3DTexture* FindInterfaceTexture(const cString& path);
