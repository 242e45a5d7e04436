#pragma once
// The components of a vertex format's elements: where each lies in a vertex and how wide it is,
// for converting whole vertices between memory and the big-endian file form.

#include "engine/scene/geometry/vertex_format.h"

#include <cstdint>

struct cVertexComponent {
    uint32_t offset;   // from the vertex start
    uint32_t bytes;    // 1, 2 or 4
};

// Component width and count of an element type; {0, 0} for an unknown type.
struct cElementComponents {
    uint32_t bytes;
    uint32_t count;
};
cElementComponents ComponentsOf(uint32_t type);

// Every component of the format that lies inside its stride, in memory order.
struct cVertexComponentList {
    static constexpr int32_t kMax = c3DVertexFormatDesc::kMaxElements * 4;

    explicit cVertexComponentList(const c3DVertexFormat& format);

    cVertexComponent components[kMax];
    int32_t count = 0;
};

// Reverses the bytes of every component of `vertexCount` vertices of `stride` bytes in place:
// memory form to big-endian file form and back.
void SwapVertexComponents(uint8_t* vertices, uint64_t vertexCount, uint32_t stride, const cVertexComponentList& list);
