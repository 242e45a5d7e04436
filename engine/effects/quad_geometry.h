#pragma once
// The quad that particles and screen-space sprites are drawn from: four corners, each of three
// four-float elements, and six 16-bit indices (0, 1, 2, 2, 3, 0). Elements 1 and 2 of a corner
// pick which components of a rectangle {left, top, right, bottom} the shader takes for it.

#include <cstdint>

class c3DEngine;
class c3DIndexBuffer;
class c3DVertexBuffer;
class c3DVertexFormat;

inline constexpr int32_t kQuadCorners = 4;
inline constexpr int32_t kQuadIndexCount = 6;

// Three four-float elements of the given usages (1 position, 6 texture coordinate), shared by
// the engine; one reference for the caller.
c3DVertexFormat* FourFloatFormat(c3DEngine& engine, uint32_t usage0, uint32_t usage1, uint32_t usage2);
// The corners: element 0 (x, y, z, w) of a world quad; a screen quad writes only its x and y.
// One reference for the caller; null when the engine cannot make the buffer.
c3DVertexBuffer* CreateQuadVertices(c3DEngine& engine, bool screen);
c3DIndexBuffer* CreateQuadIndices(c3DEngine& engine);
