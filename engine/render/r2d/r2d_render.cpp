/*
 * Implements the append path of the 2D collector. DrawQuads passes the caller's vertices through
 * the pen's three transforms into the pass's vertex array and adds six 16-bit indices per quad. It
 * then forces the triangle-list bits into StateA and records one draw item. That item captures the
 * range, the state words and the texture slots the shader mode needs. Flush empties vertices,
 * indices and items. SetTexture counts references on slot elements, and the destructor empties
 * every slot and clears the instance pointer set by the constructor.
 */
#include "engine/render/r2d/r2d_render.h"

#include "engine/scene/resources/atlas_element.h"

BRISOLT_REGISTER_CLASS(cR2DRender);

namespace {

constexpr uint32_t kShaderModeShift = 11;
constexpr uint32_t kShaderModeMask = 0xfu;
// DrawKind 1 and PrimitiveType 4 (triangle list): bits 1, 27, 28 and 30 cleared, 0 and 29 set.
constexpr uint32_t kTriangleListClear = 0x2u | 0x1u << 27 | 0x1u << 28 | 0x1u << 30;
constexpr uint32_t kTriangleListSet = 0x1u | 0x1u << 29;

void Apply(const cR2DTransform& t, float x, float y, float& outX, float& outY)
{
    outX = t.a * x + t.b * y + t.tx;
    outY = t.c * x + t.d * y + t.ty;
}

// Maps the 4-bit ShaderMode field (bits 11 to 14) to how many slots a draw item copies. For
// example, StateA holding 4 << 11 gives mode 4 (font), so one slot. Modes other than 2, 3 and 4
// take none.
int32_t TexturesOfShaderMode(uint32_t stateA)
{
    switch ((stateA >> kShaderModeShift) & kShaderModeMask) {
    case 2:
    case 4:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

cR2DRender::cR2DRender()
{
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
    // AddRef comes before Release so that setting a slot to the element it already holds never
    // drops that element's last reference first.
    if (element != nullptr) {
        element->AddRef();
    }
    if (m_textures[slot] != nullptr) {
        m_textures[slot]->Release();
    }
    m_textures[slot] = element;
}

void cR2DRender::Flush()
{
    m_vertices.SetCount(0);
    m_indices.SetCount(0);
    m_items.SetCount(0);
}

void cR2DRender::DrawQuads(const cR2DVertex* vertices, int32_t quadCount)
{
    if (quadCount <= 0) {
        return;
    }
    const int32_t firstVertex = m_vertices.Count();
    const int32_t firstIndex = m_indices.Count();
    // Both reservations are made before anything is pushed, so a failed reservation returns with
    // the pass unchanged.
    if (!m_vertices.Reserve(firstVertex + 4 * quadCount) || !m_indices.Reserve(firstIndex + 6 * quadCount)) {
        return;
    }
    for (int32_t i = 0; i < 4 * quadCount; ++i) {
        cR2DVertex vertex = vertices[i];
        // Colours and the other fields stay as copied. Position and both texture coordinate pairs
        // are read from the source and replaced by their transformed values.
        Apply(PositionTransform, vertices[i].x, vertices[i].y, vertex.x, vertex.y);
        Apply(TextureTransform0, vertices[i].u0, vertices[i].v0, vertex.u0, vertex.v0);
        Apply(TextureTransform1, vertices[i].u1, vertices[i].v1, vertex.u1, vertex.v1);
        for (float& value : vertex.atlasRect) {
            value = 0;
        }
        m_vertices.PushBack(vertex);
    }
    for (int32_t quad = 0; quad < quadCount; ++quad) {
        // The base is the vertex's place in the whole pass, cut to 16 bits. For example, with
        // firstVertex 0 and quad 1, w is 4 and the indices are 4, 5, 6, 6, 5, 7.
        const auto w = uint16_t(firstVertex + 4 * quad);
        for (uint16_t index : {w, uint16_t(w + 1), uint16_t(w + 2), uint16_t(w + 2), uint16_t(w + 1), uint16_t(w + 3)}) {
            m_indices.PushBack(index);
        }
    }
    // Whatever DrawKind and PrimitiveType held, they become 1 and 4. The pen keeps this value
    // after the call.
    StateA = (StateA & ~kTriangleListClear) | kTriangleListSet;

    // When no item can be added, the vertices and indices just appended stay in the pass with no
    // item covering them.
    cR2DDrawItem* item = m_items.EmplaceBack();
    if (item == nullptr) {
        return;
    }
    item->firstVertex = firstVertex;
    item->vertexCount = 4 * quadCount;
    item->firstIndex = firstIndex;
    item->indexCount = 6 * quadCount;
    item->primitiveCount = 2 * quadCount;
    item->stateA = StateA;
    item->stateB = StateB;
    // Only the slots the shader mode uses are captured, counting from slot 0.
    item->textureCount = TexturesOfShaderMode(StateA);
    for (int32_t slot = 0; slot < item->textureCount; ++slot) {
        item->textures[slot] = m_textures[slot];
    }
}
