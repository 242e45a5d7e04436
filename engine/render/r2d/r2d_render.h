#pragma once
// cR2DRender: the game-thread collector of screen-space drawing. Callers set the pen (state
// words, transforms, texture slots) and append quads; every append records a draw item that
// snapshots the pen. So far it collects, and Flush empties what was collected (keeping the
// storage for the next pass): batching and sending to the render side are not here yet.
//
// State word A, bit fields from bit 0: DrawKind 2 bits (0 clear, 1 draw), AddressMode 2,
// FilterMode 2, BlendMode 5, ShaderMode 4 (0 none, 1 colour only, 2 one texture, 3 two
// textures, 4 font, 5 none), StencilMode 3, StencilRef 8, ScissorEnable 1, PrimitiveType 4.
// State word B: ClearTarget 1, ClearStencil 1, Saturation 8.
// One instance (Instance), set by the constructor. Game thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class c3DAtlasElement;

// The 56-byte vertex of 2D drawing.
struct cR2DVertex {
    float x = 0, y = 0;
    uint32_t color0 = 0xffffffffu;
    uint32_t color1 = 0xffffffffu;      // second colour: the outline colour of text
    float u0 = 0, v0 = 0;
    float u1 = 0, v1 = 0;
    float atlasRect[4] = {};            // width, height, left, top of the atlas element
    uint32_t color2 = 0;
    uint32_t color3 = 0;                // text: the mask of the glyph's atlas channel
};

static_assert(sizeof(cR2DVertex) == 56);

// x' = a x + b y + tx, y' = c x + d y + ty.
struct cR2DTransform {
    float a = 1, b = 0, tx = 0;
    float c = 0, d = 1, ty = 0;
};

inline constexpr uint32_t kR2DDefaultStateA = 0x1 | 0x1 << 2 | 0x1 << 4;   // draw, clamp, linear
inline constexpr uint32_t kR2DDefaultStateB = 0xffu << 2;                   // saturation 255
inline constexpr int32_t kR2DTextureSlots = 16;

// One append: its range of vertices and indices and the pen it was drawn with.
struct cR2DDrawItem {
    int32_t firstVertex = 0, vertexCount = 0;
    int32_t firstIndex = 0, indexCount = 0;
    int32_t primitiveCount = 0;
    uint32_t stateA = kR2DDefaultStateA;
    uint32_t stateB = kR2DDefaultStateB;
    int32_t textureCount = 0;           // by ShaderMode: 2 or 4 take slot 0, 3 slots 0 and 1
    cWPtr textures[2];
};

class cR2DRender : public cObject {
    BRISOLT_CLASS(cR2DRender, cObject);

public:
    cR2DRender();
    ~cR2DRender() override;
    static cR2DRender* Instance() { return s_instance; }

    // Appends the caller's vertices as quads (four each): positions through the position
    // transform, texture coordinates 0 and 1 through theirs, colours as given; indices
    // 0, 1, 2, 2, 1, 3 per quad; DrawKind 1 and PrimitiveType 4; one draw item.
    void DrawQuads(const cR2DVertex* vertices, int32_t quadCount);

    // Empties the vertices, indices and draw items of the pass.
    void Flush();

    // Texture slots hold atlas elements (counted); slot 0 is the current atlas element.
    void SetTexture(int32_t slot, c3DAtlasElement* element);
    c3DAtlasElement* Texture(int32_t slot) const { return m_textures[slot]; }

    const cArray<cR2DVertex>& Vertices() const { return m_vertices; }
    const cArray<uint16_t>& Indices() const { return m_indices; }
    const cArray<cR2DDrawItem>& Items() const { return m_items; }

    uint32_t StateA = kR2DDefaultStateA;
    uint32_t StateB = kR2DDefaultStateB;
    cR2DTransform PositionTransform;
    cR2DTransform TextureTransform0;
    cR2DTransform TextureTransform1;

private:
    static inline cR2DRender* s_instance = nullptr;

    c3DAtlasElement* m_textures[kR2DTextureSlots] = {};
    cArray<cR2DVertex> m_vertices;
    cArray<uint16_t> m_indices;
    cArray<cR2DDrawItem> m_items;
};
