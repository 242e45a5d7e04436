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

// How sub-meshes draw the quad once per instance: a dynamic instance buffer (usage 9, whose
// halves the game and the render side take in turns), the instanced flag, an indexed triangle
// list, and the stream-frequency words of the quad (indexed geometry, instance count in the low
// 30 bits) and of the instances (one element per instance).
inline constexpr uint32_t kInstanceBufferUsage = 9;
inline constexpr uint32_t kInstancedSubMesh = 0x1;
inline constexpr uint32_t kQuadTopology = 4;
inline constexpr uint32_t kIndexedGeometryData = 0x40000000;
inline constexpr uint32_t kOneInstanceDataElement = 0x80000001;

// Three four-float elements of the given usages (1 position, 6 texture coordinate), shared by
// the engine; one reference for the caller.
c3DVertexFormat* FourFloatFormat(c3DEngine& engine, uint32_t usage0, uint32_t usage1, uint32_t usage2);
// The corners: element 0 (x, y, z, w) of a world quad; a screen quad writes only its x and y.
// One reference for the caller; null when the engine cannot make the buffer.
c3DVertexBuffer* CreateQuadVertices(c3DEngine& engine, bool screen);
c3DIndexBuffer* CreateQuadIndices(c3DEngine& engine);
