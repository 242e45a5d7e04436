#pragma once
// Shader precompilation after all materials are loaded: every variation each material's passes
// can switch on, then mask 0 of every other program, so no variation is built while drawing.

#include "engine/core/containers/array.h"

class cRIMaterial;
class cRIPlatformWDX9;

// Materials whose name contains "/editor/" are skipped, as are programs whose file name does.
// A pass that skips the cache puts its programs on skip lists instead of building them.
void PrecompileShaders(cRIPlatformWDX9& platform, const cArray<cRIMaterial*>& materials);
