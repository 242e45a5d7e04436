#pragma once
// cR2DRender: the game-thread collector of screen-space drawing. Callers set the pen (state
// words, transforms, texture slots) and append quads; every append records a draw item that
// snapshots the pen. Flush merges neighbouring compatible items into batches and empties what
// was collected (keeping the storage for the next pass). A pass holds at most 65,536 vertices
// (indices are 16-bit): an append that would pass it flushes first.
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
inline constexpr int32_t kR2DMaxPassVertices = 65536;      // what 16-bit indices reach
inline constexpr int32_t kR2DReservedElements = 262144;    // vertices and indices kept per pass

struct cR2DRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const cR2DRect&) const = default;
};

// One append (or, after batching, one batch): its range of vertices and indices and the pen it
// was drawn with.
struct cR2DDrawItem {
    cWPtr context;
    cWPtr viewport;
    cR2DRect scissor;
    int32_t firstVertex = 0, vertexCount = 0;
    int32_t firstIndex = 0, indexCount = 0;
    int32_t primitiveCount = 0;
    uint32_t stateA = kR2DDefaultStateA;
    uint32_t stateB = kR2DDefaultStateB;
    uint32_t stateC = 0;
    uint32_t stateD = 0;
    float colors[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    cWPtr shaderParams;
    int32_t textureCount = 0;           // by ShaderMode: 2 or 4 take slot 0, 3 slots 0 and 1
    cWPtr textures[2];

    // Same context, viewport, scissor, state words A and B, colours (a NaN never matches),
    // shader parameters and textures; words C and D are not compared.
    static bool CanMerge(const cR2DDrawItem& item, const cR2DDrawItem& first);
};

// Grows by half its size, so that a pass of many small draws stays linear.
using cR2DItems = cArray<cR2DDrawItem, cArrayGrowth::Pointer>;

class cR2DRender : public cObject {
    BRISOLT_CLASS(cR2DRender, cObject);

public:
    cR2DRender();
    ~cR2DRender() override;
    // Reserves the pass's vertices and indices.
    void Init() override;
    static cR2DRender* Instance() { return s_instance; }

    // Appends the caller's vertices as quads (four each): positions through the position
    // transform, texture coordinates 0 and 1 through theirs, colours as given; indices
    // 0, 1, 2, 2, 1, 3 per quad; DrawKind 1 and PrimitiveType 4; one draw item.
    void DrawQuads(const cR2DVertex* vertices, int32_t quadCount);

    // One quad of `size` at `position` whose texture coordinates cover the source rectangle
    // (pixels of the current atlas element's texture, offset from the element's corner). An
    // element without texture draws nothing; no element draws an untextured quad.
    void DrawTexturedQuad(const float position[2], const float size[2], const float sourceOffset[2],
                          const float sourceSize[2]);
    // The whole current atlas element at its pixel size, stretched to `size`.
    void DrawAtlasImage(const float position[2], const float size[2]);

    // Merges neighbouring compatible items into batches (Batches: the first item of each, widened
    // over the batch), then empties the vertices, indices and draw items of the pass.
    void Flush();

    // Texture slots hold atlas elements (counted); slot 0 is the current atlas element.
    void SetTexture(int32_t slot, c3DAtlasElement* element);
    c3DAtlasElement* Texture(int32_t slot) const { return m_textures[slot]; }

    const cArray<cR2DVertex>& Vertices() const { return m_vertices; }
    const cArray<uint16_t>& Indices() const { return m_indices; }
    const cR2DItems& Items() const { return m_items; }
    // The batches of the last Flush.
    const cR2DItems& Batches() const { return m_batches; }

    cWPtr Context;
    cWPtr Viewport;
    cR2DRect Scissor;
    uint32_t Color = 0xffffffffu;
    float Colors[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};   // the first is a clear item's colour
    cWPtr ShaderParams;
    uint32_t StateA = kR2DDefaultStateA;
    uint32_t StateB = kR2DDefaultStateB;
    uint32_t StateC = 0;
    uint32_t StateD = 0;
    cR2DTransform PositionTransform;
    cR2DTransform TextureTransform0;
    cR2DTransform TextureTransform1;

private:
    // Flushes first when `vertexCount` more vertices would not fit the pass.
    void MakeRoom(int32_t vertexCount);
    void AppendQuadIndices(int32_t firstVertex, int32_t quadCount);
    // Sets DrawKind 1 and PrimitiveType 4 and appends an item of the range with the pen.
    void AppendItem(int32_t firstVertex, int32_t firstIndex, int32_t quadCount);
    void BuildBatches();

    static inline cR2DRender* s_instance = nullptr;

    c3DAtlasElement* m_textures[kR2DTextureSlots] = {};
    cArray<cR2DVertex> m_vertices;
    cArray<uint16_t> m_indices;
    cR2DItems m_items;
    cR2DItems m_batches;
};
