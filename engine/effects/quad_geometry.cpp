/*
 * Builds the quad that particles and screen sprites are drawn from. There is one vertex format of
 * three four-float elements, a four-corner vertex buffer filled from a constant table, and a
 * six-entry 16-bit index buffer. Each builder returns null when the engine makes no buffer. If the
 * lock fails, it returns the buffer unfilled.
 */
#include "engine/effects/quad_geometry.h"

#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/buffer_data_io.h"

#include <cstring>

namespace {

constexpr uint32_t kFourFloats = 4;
constexpr uint32_t kTexCoord = kVertexUsageTexCoord;
constexpr uint32_t kStaticUsage = 15;
constexpr int32_t kSixteenBitIndices = 1;

// Per corner: element 0, element 1, element 2.
constexpr float kCorners[kQuadCorners][3][4] = {
    {{-0.5f, -0.5f, -0.5f, 0.0f}, {1, 0, 0, 0}, {0, 0, 0, 1}},
    {{0.5f, -0.5f, 0.5f, 0.0f}, {0, 0, 1, 0}, {0, 0, 0, 1}},
    {{0.5f, 0.5f, 0.5f, 1.0f}, {0, 0, 1, 0}, {0, 1, 0, 0}},
    {{-0.5f, 0.5f, -0.5f, 1.0f}, {1, 0, 0, 0}, {0, 1, 0, 0}},
};
// These are two triangles, 0-1-2 and 2-3-0, that share the diagonal from corner 0 to corner 2.
constexpr uint16_t kIndices[kQuadIndexCount] = {0, 1, 2, 2, 3, 0};

}  // namespace

c3DVertexFormat* FourFloatFormat(c3DEngine& engine, uint32_t usage0, uint32_t usage1, uint32_t usage2)
{
    c3DVertexFormatDesc desc;
    // Each element is four floats, so the stride is 3 × 16 = 48 bytes.
    for (const uint32_t usage : {usage0, usage1, usage2}) {
        desc.AddElement(kFourFloats, usage);
    }
    return engine.GetVertexFormat(desc);
}

c3DVertexBuffer* CreateQuadVertices(c3DEngine& engine, bool screen)
{
    c3DVertexBufferDesc desc;
    desc.usage = kStaticUsage;
    desc.count = kQuadCorners;
    c3DVertexFormat* format = FourFloatFormat(engine, kTexCoord, kTexCoord, kTexCoord);
    desc.SetFormat(format);
    if (format != nullptr) {
        // The reference that FourFloatFormat handed over is given back once the description holds
        // the format.
        format->Release();
    }
    c3DVertexBuffer* buffer = engine.CreateVertexBuffer(desc);
    if (buffer == nullptr) {
        return nullptr;
    }
    if (uint8_t* vertices = buffer->Lock(kBufferLockWrite, 0, kQuadCorners)) {
        for (int32_t corner = 0; corner < kQuadCorners; ++corner) {
            // Each corner takes sizeof kCorners[0], which is 3 × 4 floats = 48 bytes, so corner 2
            // starts at byte 96.
            uint8_t* vertex = vertices + corner * sizeof kCorners[0];
            // A screen corner leaves the last two floats of element 0 as they are.
            std::memcpy(vertex, kCorners[corner][0], screen ? 2 * sizeof(float) : sizeof kCorners[0][0]);
            // Elements 1 and 2 are copied together as 32 bytes, starting right after element 0.
            std::memcpy(vertex + sizeof kCorners[0][0], kCorners[corner][1], 2 * sizeof kCorners[0][0]);
        }
        buffer->Unlock(kQuadCorners);
    }
    return buffer;
}

c3DIndexBuffer* CreateQuadIndices(c3DEngine& engine)
{
    c3DIndexBufferDesc desc;
    desc.usage = kStaticUsage;
    desc.count = kQuadIndexCount;
    desc.indexFormat = kSixteenBitIndices;
    c3DIndexBuffer* buffer = engine.CreateIndexBuffer(desc);
    if (buffer == nullptr) {
        return nullptr;
    }
    if (uint8_t* indices = buffer->Lock(kBufferLockWrite, 0, kQuadIndexCount)) {
        // sizeof kIndices is 6 × 2 = 12 bytes, which fills the whole buffer.
        std::memcpy(indices, kIndices, sizeof kIndices);
        buffer->Unlock(kQuadIndexCount);
    }
    return buffer;
}
