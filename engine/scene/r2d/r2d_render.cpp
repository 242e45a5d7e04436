/*
 * Collects screen-space quads on the game thread into CPU-side vertex, index and draw-item arrays,
 * and turns them into device draws on Flush. The draw methods transform and push vertices, append
 * indices numbered from the start of the pass, and record a draw item that copies the pen.
 * MakeRoom flushes early whenever a pass would exceed 65,536 vertices. Flush then runs
 * BuildBatches, UploadPass and SendBatches in that order and empties the arrays. UploadPass writes
 * into the cDynamicGeometry that Init makes, and SendBatches posts one record per batch to the
 * current cRC3DToRI queue.
 */
#include "engine/scene/r2d/r2d_render.h"

#include "engine/render/commands/r2d_commands.h"
#include "engine/render/queue/queue_positions.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/vertex_declaration.h"
#include "engine/scene/r2d/render_cell_of.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cR2DRender);

static_assert(kR2DMaxPassVertices <= 65536, "a pass's vertex numbers fit 16-bit indices");
static_assert(kR2DMaxPassVertices <= kR2DReservedElements && kR2DMaxPassIndices <= kR2DReservedElements,
              "a pass fits the buffers");
// A full pass uploads 65,536 × 56 + 98,304 × 2 = 3,866,624 bytes, and this bound must hold that.
static_assert(kR2DMaxPassVertices * sizeof(cR2DVertex) + kR2DMaxPassIndices * sizeof(uint16_t) <=
                  ri_queue::kMaxReservedBytes,
              "a pass's upload fits the render command queue's arena");

namespace {

using namespace r2d_state;

constexpr int32_t kIndexFormat16 = 1;
constexpr uint32_t kWriteLock = 2;

// Callers write the outputs into a separate vertex copy and read the inputs from the source, so no
// input is overwritten partway through. With {2, 0, 10, 0, 1, 5}, the point (3, 1) becomes (16,
// 6).
void Apply(const cR2DTransform& t, float x, float y, float& outX, float& outY)
{
    outX = t.a * x + t.b * y + t.tx;
    outY = t.c * x + t.d * y + t.ty;
}

// Modes 2 and 4 take slot 0, and mode 3 takes slots 0 and 1. Every other mode, mode 1 included,
// takes none, so the count never exceeds the two textures a draw item holds.
int32_t TexturesOfShaderMode(uint32_t stateA)
{
    switch (kShaderMode.Of(stateA)) {
    case 2:
    case 4:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Position, colours 0 and 1, texture coordinates 0, 1 and 2 (the atlas rectangle), colours 2
// and 3: 56 bytes.
c3DVertexFormatDesc VertexFormat()
{
    // The order and sizes must mirror cR2DVertex, because its bytes are copied into the buffer
    // unchanged: 8 + 4 + 4 + 8 + 8 + 16 + 4 + 4 = 56.
    constexpr uint32_t kFloat2 = 2, kFloat4 = 4, kColour = 6;
    constexpr uint32_t kPosition = 1, kTexCoord = 6, kColourUsage = 11;
    c3DVertexFormatDesc desc;
    desc.AddElement(kFloat2, kPosition);
    desc.AddElement(kColour, kColourUsage);
    desc.AddElement(kColour, kColourUsage);
    desc.AddElement(kFloat2, kTexCoord);
    desc.AddElement(kFloat2, kTexCoord);
    desc.AddElement(kFloat4, kTexCoord);
    desc.AddElement(kColour, kColourUsage);
    desc.AddElement(kColour, kColourUsage);
    return desc;
}

// The element's size in texels, (right - left) x width + 0.5 truncated, likewise for height;
// 0 x 0 without element or texture.
void PixelSize(const c3DAtlasElement* element, float size[2])
{
    size[0] = size[1] = 0;
    if (element == nullptr || element->Texture() == nullptr)
        return;
    const float4& rect = element->Coordinates();
    // Adding 0.5 before truncating rounds a non-negative span to the nearest texel. Half of 256
    // texels gives 128.5, which is kept as 128.
    size[0] = float(int32_t((rect.z - rect.x) * float(element->Texture()->Desc().width) + 0.5f));
    size[1] = float(int32_t((rect.w - rect.y) * float(element->Texture()->Desc().height) + 0.5f));
}

// Locks elements 0 to count for writing, copies them in and sends them.
void Rewrite(c3DBuffer* buffer, const void* data, int32_t count, size_t elementBytes)
{
    // A count of 0 locks nothing, so an empty pass sends no upload, and a failed lock writes
    // nothing. Each pass numbers its data from element 0, so the lock starts there.
    if (buffer == nullptr || count == 0)
        return;
    if (uint8_t* locked = buffer->Lock(kWriteLock, 0, count)) {
        std::memcpy(locked, data, size_t(count) * elementBytes);
        buffer->Unlock(0);
    }
}

}  // namespace

cR2DRender::cR2DRender()
{
    // The most recently constructed renderer becomes Instance. The destructor clears it only while
    // it still points here.
    s_instance = this;
}

cR2DRender::~cR2DRender()
{
    for (int32_t slot = 0; slot < kR2DTextureSlots; ++slot) {
        SetTexture(slot, nullptr);
    }
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cR2DRender::SetTexture(int32_t slot, c3DAtlasElement* element)
{
    // The new element is counted before the old one is released, so re-setting the element a slot
    // already holds never drops its count to zero in between. The slot must lie in 0 to 15.
    if (element != nullptr) {
        element->AddRef();
    }
    if (m_textures[slot] != nullptr) {
        m_textures[slot]->Release();
    }
    m_textures[slot] = element;
}

void cR2DRender::Init()
{
    cObject::Init();
    // 262,144 elements exceed a full pass's 65,536 vertices and 98,304 indices, so a pass never
    // grows these arrays.
    m_vertices.Reserve(kR2DReservedElements);
    m_indices.Reserve(kR2DReservedElements);
    m_geometry.Create(VertexFormat(), kR2DBufferUsage, kR2DReservedElements, kR2DReservedElements, kIndexFormat16);
}

void cR2DRender::SetContext(c3DContext* context)
{
    Context = context;
    const int32_t width = context != nullptr ? context->Desc.width : 0;
    const int32_t height = context != nullptr ? context->Desc.height : 0;
    SetViewport(0, 0, int16_t(width), int16_t(height));
}

void cR2DRender::SetViewport(int16_t x, int16_t y, int16_t width, int16_t height)
{
    // Without a current engine, the old viewport stays. Items hold their viewport by count, so
    // replacing the pen's viewport leaves earlier items' viewports alive.
    if (c3DEngine* engine = c3DEngine::Current())
        m_viewport = engine->CreateViewport(x, y, width, height);
}

bool cR2DDrawItem::CanMerge(const cR2DDrawItem& item, const cR2DDrawItem& first)
{
    // Colours are compared with a negated ==, so a NaN channel fails even against itself. Color is
    // not compared, because it goes into each vertex's color0 rather than into the item.
    if (!(item.context == first.context) || item.viewport.Get() != first.viewport.Get() ||
        !(item.scissor == first.scissor) || item.stateA != first.stateA || item.stateB != first.stateB ||
        item.shaderParams.Get() != first.shaderParams.Get() || item.textureCount != first.textureCount) {
        return false;
    }
    for (int32_t c = 0; c < 2; ++c) {
        for (int32_t i = 0; i < 4; ++i) {
            if (!(item.colors[c][i] == first.colors[c][i])) {
                return false;
            }
        }
    }
    for (int32_t slot = 0; slot < item.textureCount; ++slot) {
        if (item.textures[slot].Get() != first.textures[slot].Get()) {
            return false;
        }
    }
    return true;
}

void cR2DRender::BuildBatches()
{
    m_batches.SetCount(0);
    // Each run is tested against its first item, not the previous one. The batch is a copy of that
    // first item, so its words C and D are the first item's.
    for (int32_t start = 0; start < m_items.Count();) {
        cR2DDrawItem batch = m_items[start];
        int32_t end = start + 1;
        while (end < m_items.Count() && cR2DDrawItem::CanMerge(m_items[end], m_items[start])) {
            ++end;
        }
        // A run's items were appended back to back, so the union of their ranges is contiguous.
        // For example, quads at vertices 0 and 4 (indices 0 and 6) give 8 vertices, 12 indices and
        // 8 / 2 = 4 triangles.
        if (end - start > 1) {
            int32_t firstVertex = batch.firstVertex, vertexEnd = firstVertex + batch.vertexCount;
            int32_t firstIndex = batch.firstIndex, indexEnd = firstIndex + batch.indexCount;
            for (int32_t i = start + 1; i < end; ++i) {
                const cR2DDrawItem& item = m_items[i];
                firstVertex = std::min(firstVertex, item.firstVertex);
                vertexEnd = std::max(vertexEnd, item.firstVertex + item.vertexCount);
                firstIndex = std::min(firstIndex, item.firstIndex);
                indexEnd = std::max(indexEnd, item.firstIndex + item.indexCount);
            }
            // For quads this ratio is 4 / 2 = 2. AppendItem always records at least one quad, so
            // primitiveCount is never 0 here.
            const int32_t verticesPerPrimitive = batch.vertexCount / batch.primitiveCount;
            batch.firstVertex = firstVertex;
            batch.vertexCount = vertexEnd - firstVertex;
            batch.firstIndex = firstIndex;
            batch.indexCount = indexEnd - firstIndex;
            batch.primitiveCount = batch.vertexCount / verticesPerPrimitive;
        }
        m_batches.PushBack(batch);
        start = end;
    }
}

void cR2DRender::UploadPass()
{
    Rewrite(m_geometry.Vertices(), m_vertices.Data(), m_vertices.Count(), sizeof(cR2DVertex));
    Rewrite(m_geometry.Indices(), m_indices.Data(), m_indices.Count(), sizeof(uint16_t));
}

void cR2DRender::FillRecord(const cR2DDrawItem& batch, cR2DBatchRecord& record) const
{
    cObject* context = batch.context.Get();
    // A context that has expired, or that is not a c3DContext, leaves record.context as the record
    // was constructed.
    if (context != nullptr && context->IsA(c3DContext::Class()))
        record.context = static_cast<c3DContext*>(context)->RenderCell();
    record.viewport = RenderCellOf(batch.viewport.Get());
    // Slicing copies the cR2DBatchShape part of the batch (ranges, state words, scissor and
    // colours) into the record.
    static_cast<cR2DBatchShape&>(record) = batch;
    record.indexBuffer = RenderCellOf(m_geometry.Indices());
    record.vertexBuffer = RenderCellOf(m_geometry.Vertices());
    record.declaration = RenderCellOf(m_geometry.Declaration());
    record.shaderParams = batch.shaderParams;
    record.textureCount = batch.textureCount;
    for (int32_t slot = 0; slot < batch.textureCount; ++slot) {
        const c3DAtlasElement* element = batch.textures[slot].Get();
        record.textures[slot] = RenderCellOf(element != nullptr ? element->Texture() : nullptr);
    }
    // An element of no texels (none, or no texture) keeps the scale 1 rather than dividing by 0.
    if (kShaderMode.Of(batch.stateA) != 1) {
        float size[2];
        // Mode 1 leaves texelSize as constructed. For a 128 × 128 element, entries 0 and 5 become
        // 1 / 128; modes that use no slot pass no element and get 1.
        PixelSize(batch.textureCount > 0 ? batch.textures[0].Get() : nullptr, size);
        record.texelSize[0] = size[0] > 0 ? 1.0f / size[0] : 1.0f;
        record.texelSize[5] = size[1] > 0 ? 1.0f / size[1] : 1.0f;
    }
}

void cR2DRender::SendBatches()
{
    // Without a queue nothing is sent, and Flush still empties the pass afterwards.
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue == nullptr)
        return;
    for (const cR2DDrawItem& batch : m_batches) {
        cR2DBatchRecord record;
        FillRecord(batch, record);
        EnqueueDraw2DBatch(*queue, record);
    }
}

void cR2DRender::Flush()
{
    // Batches are built before the items are emptied. The upload is queued ahead of the batch
    // commands that read the buffers. Batches stay readable until the next Flush.
    BuildBatches();
    UploadPass();
    SendBatches();
    m_vertices.SetCount(0);
    m_indices.SetCount(0);
    m_items.SetCount(0);
    RenderTarget = nullptr;
}

void cR2DRender::MakeRoom(int32_t vertexCount)
{
    // For example, 65,532 collected vertices plus 4 still fit, while 65,536 plus 4 flushes first,
    // so the new quad starts again at vertex 0.
    if (m_vertices.Count() + vertexCount > kR2DMaxPassVertices) {
        Flush();
    }
}

void cR2DRender::AppendQuadIndices(int32_t firstVertex, int32_t quadCount)
{
    for (int32_t quad = 0; quad < quadCount; ++quad) {
        // MakeRoom keeps firstVertex + 4 × quad + 3 at or below 65,535, so the cast never wraps.
        // From firstVertex 4, one quad gives 4, 5, 6, 6, 5, 7.
        const auto w = uint16_t(firstVertex + 4 * quad);
        for (uint16_t index : {w, uint16_t(w + 1), uint16_t(w + 2), uint16_t(w + 2), uint16_t(w + 1), uint16_t(w + 3)}) {
            m_indices.PushBack(index);
        }
    }
}

void cR2DRender::AppendItem(int32_t firstVertex, int32_t firstIndex, int32_t quadCount)
{
    // The kinds are written into the pen's own StateA, so they persist after the call and are
    // copied into the item.
    StateA = kPrimitiveType.With(kDrawKind.With(StateA, 1), kPrimitiveTriangleList);
    cR2DDrawItem* item = m_items.EmplaceBack();
    if (item == nullptr) {
        return;
    }
    item->context = Context;
    item->viewport = m_viewport;
    item->scissor = Scissor;
    item->firstVertex = firstVertex;
    item->vertexCount = 4 * quadCount;
    item->firstIndex = firstIndex;
    item->indexCount = 6 * quadCount;
    item->primitiveCount = 2 * quadCount;
    item->stateA = StateA;
    item->stateB = StateB;
    item->stateC = StateC;
    item->stateD = StateD;
    // The textures are counted references, so an item keeps its elements even if a slot changes
    // later.
    std::memcpy(item->colors, Colors, sizeof(Colors));
    item->shaderParams = ShaderParams;
    item->textureCount = TexturesOfShaderMode(StateA);
    for (int32_t slot = 0; slot < item->textureCount; ++slot) {
        item->textures[slot] = m_textures[slot];
    }
}

void cR2DRender::DrawQuads(const cR2DVertex* vertices, int32_t quadCount)
{
    // Quads go in chunks of at most 16,384, and each chunk makes its own item. 70,000 vertices
    // give one chunk of 65,536 and one of 4,464; MakeRoom flushes the first before the second is
    // added.
    constexpr int32_t kMaxQuads = kR2DMaxPassVertices / 4;
    while (quadCount > 0) {
        const int32_t quads = std::min(quadCount, kMaxQuads);
        MakeRoom(4 * quads);
        const int32_t firstVertex = m_vertices.Count();
        const int32_t firstIndex = m_indices.Count();
        if (!m_vertices.Reserve(firstVertex + 4 * quads) || !m_indices.Reserve(firstIndex + 6 * quads)) {
            return;
        }
        for (int32_t i = 0; i < 4 * quads; ++i) {
            // The vertex is copied whole, so colours and untransformed fields pass through as
            // given, but atlasRect is cleared.
            cR2DVertex vertex = vertices[i];
            Apply(PositionTransform, vertices[i].x, vertices[i].y, vertex.x, vertex.y);
            Apply(TextureTransform0, vertices[i].u0, vertices[i].v0, vertex.u0, vertex.v0);
            Apply(TextureTransform1, vertices[i].u1, vertices[i].v1, vertex.u1, vertex.v1);
            for (float& value : vertex.atlasRect) {
                value = 0;
            }
            m_vertices.PushBack(vertex);
        }
        AppendQuadIndices(firstVertex, quads);
        AppendItem(firstVertex, firstIndex, quads);
        vertices += 4 * quads;
        quadCount -= quads;
    }
}

void cR2DRender::DrawTexturedQuad(const float position[2], const float size[2], const float sourceOffset[2],
                                  const float sourceSize[2])
{
    // The element is checked before anything is appended, so an element without a texture leaves
    // the pass unchanged. With no element, inverse sizes of 0 give u and v of 0 and an atlasRect
    // of 1, 1, 0, 0.
    const c3DAtlasElement* element = m_textures[0];
    float4 rect = {0, 0, 1, 1};
    float width = 1, height = 1, inverseWidth = 0, inverseHeight = 0;
    if (element != nullptr) {
        if (element->Texture() == nullptr) {
            return;
        }
        rect = element->Coordinates();
        width = float(element->Texture()->Desc().width);
        height = float(element->Texture()->Desc().height);
        inverseWidth = 1.0f / width;
        inverseHeight = 1.0f / height;
    }
    MakeRoom(4);
    const int32_t firstVertex = m_vertices.Count();
    const int32_t firstIndex = m_indices.Count();
    if (!m_vertices.Reserve(firstVertex + 4) || !m_indices.Reserve(firstIndex + 6)) {
        return;
    }
    const cR2DTransform& t = TextureTransform0;
    for (int32_t corner = 0; corner < 4; ++corner) {
        // Corners run (0, 0), (1, 0), (0, 1), (1, 1), which is the order AppendQuadIndices splits
        // into two triangles.
        const float cx = float(corner & 1), cy = float(corner >> 1);
        cR2DVertex vertex;
        Apply(PositionTransform, cx * size[0] + position[0], cy * size[1] + position[1], vertex.x, vertex.y);
        vertex.color0 = Color;
        vertex.color1 = 0xff000000u;
        // Source pixels are offset from the element's corner in the texture and then divided by
        // the texture's size. For the right half of a 256 × 128 texture, with offset 16, 8 and
        // source 32 × 64, corner 3 gets u = (32 + 16 + 128) / 256.
        const float su = (cx * sourceSize[0] + sourceOffset[0] + rect.x * width) * inverseWidth;
        const float sv = (cy * sourceSize[1] + sourceOffset[1] + rect.y * height) * inverseHeight;
        // TextureTransform0 applies to the divided coordinates, but its translation is divided
        // too, so tx and ty are counted in texels.
        vertex.u0 = t.a * su + t.b * sv + t.tx * inverseWidth;
        vertex.v0 = t.c * su + t.d * sv + t.ty * inverseHeight;
        vertex.atlasRect[0] = rect.z - rect.x;
        vertex.atlasRect[1] = rect.w - rect.y;
        vertex.atlasRect[2] = rect.x;
        vertex.atlasRect[3] = rect.y;
        m_vertices.PushBack(vertex);
    }
    AppendQuadIndices(firstVertex, 1);
    AppendItem(firstVertex, firstIndex, 1);
}

void cR2DRender::DrawAtlasImage(const float position[2], const float size[2])
{
    float sourceSize[2];
    // For the right half of a 256 × 128 texture the source is 128 × 128 from the element's corner,
    // so u runs from 0.5 to 1. Without an element the size is 0 × 0.
    PixelSize(m_textures[0], sourceSize);
    const float origin[2] = {0, 0};
    DrawTexturedQuad(position, size, origin, sourceSize);
}
