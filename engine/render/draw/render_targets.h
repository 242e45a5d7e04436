#pragma once
// Binding render targets: the targets bound so far are resolved into their textures, the new
// colour targets and depth target are bound through the state cache, "invRT0Size" follows a
// new target 0, and no stage keeps sampling a texture that is now drawn into.

#include <cstdint>

class cRIPlatformWDX9;
class cRIRenderTarget;

void SetRenderTargets(cRIPlatformWDX9& platform, cRIRenderTarget* const colour[4], cRIRenderTarget* depth);
