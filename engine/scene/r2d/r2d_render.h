#pragma once
// cR2DRender: the game-thread collector of screen-space drawing. Callers set the pen (state
// words, transforms, texture slots, context and viewport) and append quads; every append records
// a draw item that snapshots the pen. Flush merges neighbouring compatible items into batches,
// writes the pass's vertices and indices into the renderer's dynamic buffers with one lock each,
// queues one 2D batch command per batch and empties what was collected (keeping the storage for
// the next pass).
//
// A pass holds at most 65,536 vertices, so its 16-bit indices never wrap, its copy stays within
// the buffers, and its upload fits the render command queue: an append that would pass it
// flushes first. State words: engine/render/bridge/r2d_state_words.h.
// One instance (Instance), set by the constructor. Game thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/render/bridge/r2d_batch_shape.h"
#include "engine/render/bridge/r2d_shader_params.h"
#include "engine/render/draw/draw_2d.h"
#include "engine/scene/r2d/dynamic_geometry.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/scene/three_d_viewport.h"

#include <cstdint>

class c3DContext;
struct cR2DBatchRecord;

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

inline constexpr int32_t kR2DTextureSlots = 16;
inline constexpr int32_t kR2DMaxPassVertices = 65536;      // what 16-bit indices reach
inline constexpr int32_t kR2DMaxPassIndices = kR2DMaxPassVertices / 4 * 6;
inline constexpr int32_t kR2DReservedElements = 262144;    // buffer elements, CPU capacity kept
inline constexpr uint32_t kR2DBufferUsage = 0x1000F;

// One append (or, after batching, one batch): its range of vertices and indices and the pen it
// was drawn with.
struct cR2DDrawItem : cR2DBatchShape {
    cWPtr context;
    cRICounted<c3DViewport> viewport;
    cRICounted<cR2DShaderParams> shaderParams;
    int32_t textureCount = 0;           // by ShaderMode: 2 or 4 take slot 0, 3 slots 0 and 1
    cRICounted<c3DAtlasElement> textures[2];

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
    // Reserves the pass's vertices and indices; makes the vertex format, declaration and the
    // two dynamic buffers of 262,144 elements through the 3D engine.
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
    // over the batch), writes the vertices and indices into the buffers, queues one 2D batch
    // command per batch, then empties the vertices, indices and draw items of the pass and drops
    // the render target. An empty pass queues nothing.
    void Flush();

    // The context to draw into (held weakly) with a viewport over all of it. A pen context that
    // is no c3DContext draws into the current one.
    void SetContext(c3DContext* context);
    // A viewport of the rectangle from the 3D engine becomes the pen's.
    void SetViewport(int16_t x, int16_t y, int16_t width, int16_t height);
    c3DViewport* Viewport() const { return m_viewport.Get(); }
    // Drops the render target; queues nothing.
    void ResetRenderTarget() { RenderTarget = nullptr; }

    // Texture slots hold atlas elements (counted); slot 0 is the current atlas element.
    void SetTexture(int32_t slot, c3DAtlasElement* element);
    c3DAtlasElement* Texture(int32_t slot) const { return m_textures[slot]; }

    const cArray<cR2DVertex>& Vertices() const { return m_vertices; }
    const cArray<uint16_t>& Indices() const { return m_indices; }
    const cR2DItems& Items() const { return m_items; }
    // The batches of the last Flush.
    const cR2DItems& Batches() const { return m_batches; }
    const cDynamicGeometry& Geometry() const { return m_geometry; }

    cWPtr Context;
    cWPtr RenderTarget;
    cR2DRect Scissor;
    uint32_t Color = 0xffffffffu;
    float Colors[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};   // the first is a clear item's colour
    cRICounted<cR2DShaderParams> ShaderParams;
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
    // The pass's vertices and indices into the buffers, one lock each.
    void UploadPass();
    void SendBatches();
    void FillRecord(const cR2DDrawItem& batch, cR2DBatchRecord& record) const;

    static inline cR2DRender* s_instance = nullptr;

    cRICounted<c3DViewport> m_viewport;
    c3DAtlasElement* m_textures[kR2DTextureSlots] = {};
    cDynamicGeometry m_geometry;
    cArray<cR2DVertex> m_vertices;
    cArray<uint16_t> m_indices;
    cR2DItems m_items;
    cR2DItems m_batches;
};
