#pragma once
// The Direct3D 9 draw of one layer item: vertex declaration and streams through the state
// cache (unused streams on the default vertex buffer), the pass's program variations, the
// per-object constants, the pass's state blocks, the programs, then one draw per split-screen
// view that the item's camera mask leaves visible. A pass without a program or variation is not
// drawn (reported once per material).

#include "engine/render/layers/layer_system.h"

#include <cstdint>

class cRIPlatformWDX9;

void DrawSubMesh(cRIPlatformWDX9& platform, const cRILayerItem& item);

// The D3DPRIMITIVETYPE of an engine topology; 0 for none.
uint32_t PrimitiveTypeOf(uint32_t topology);
