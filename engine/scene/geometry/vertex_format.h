#pragma once
// Game-side vertex formats: the elements of one vertex stream, shared by every buffer with the
// same element list, and mirrored to a render-side twin through a handle cell.
//
// Element types (file values; bytes per vertex): 0 none (1), 1-4 one to four floats (4-16),
// 5 four bytes (4), 6 four normalised bytes (4), 7 two normalised shorts (4), 8 four normalised
// shorts (8), 9 two halves (4), 10 four halves (8), 11 two shorts (4), 12 four shorts (8).
// Usages: 0 none, 1 position, 2 blend weight, 3 blend indices, 4 normal, 5 point size,
// 6 texture coordinate, 7 tangent, 8 binormal, 9 tessellation factor, 10 none, 11 colour,
// 12 fog, 13 depth, 14 sample.

#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/vertex_format.h"

#include <cstdint>

using c3DVertexElement = cRIVertexElement;

inline constexpr uint32_t kVertexElementTypeCount = 13;
inline constexpr uint32_t kVertexUsageTexCoord = 6;
inline constexpr uint32_t kVertexUsageCount = 15;

struct c3DVertexFormatDesc {
    static constexpr int32_t kMaxElements = 16;

    uint32_t stride = 0;   // 0: the last element's offset plus its type's size
    int32_t count = 0;     // count <= kMaxElements
    c3DVertexElement elements[kMaxElements] = {};

    // Appends the element packed after the previous one; false (nothing added) when all 16
    // slots are taken.
    bool AddElement(uint32_t type, uint32_t usage);
    void Clear() { *this = c3DVertexFormatDesc{}; }
    bool SameElements(const c3DVertexFormatDesc& other) const;
};

class c3DVertexFormat : public cObject {
    BRISOLT_CLASS(c3DVertexFormat, cObject);

public:
    // The live format with the description's stride and elements, else a new one, set up; the
    // caller gets one reference. Null when the pool is exhausted. Main thread only.
    static c3DVertexFormat* Shared(const c3DVertexFormatDesc& desc);

    explicit c3DVertexFormat(const c3DVertexFormatDesc& desc);
    ~c3DVertexFormat() override;

    // Makes the handle cell and queues the twin's creation.
    void SetupProperties(int flag) override;

    const c3DVertexFormatDesc& Desc() const { return m_desc; }
    int32_t ElementCount() const { return m_desc.count; }
    const c3DVertexElement& Element(int32_t index) const { return m_desc.elements[index]; }
    uint32_t Stride() const { return m_stride; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    c3DVertexFormatDesc m_desc;
    uint32_t m_stride = 0;
    cRIHandleCell* m_cell = nullptr;
};
