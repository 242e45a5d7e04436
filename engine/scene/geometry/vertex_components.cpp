/*
 * Turns a vertex format into a flat list of the byte-order-sensitive components of its elements,
 * using a per-type table of component width and count. Whole vertices can then be converted by
 * reversing each listed component in place. The list is built once per format and reused for every
 * vertex.
 */
#include "engine/scene/geometry/vertex_components.h"

#include <bit>
#include <cstring>

// The file form of a four-byte element is the little-endian word of its bytes written
// big-endian, which equals byte reversal only on a little-endian machine, as floats do.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr cElementComponents kComponents[kVertexElementTypeCount] = {
    {1, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 1}, {4, 1}, {2, 2}, {2, 4}, {2, 2}, {2, 4}, {2, 2}, {2, 4},
};

}  // namespace

cElementComponents ComponentsOf(uint32_t type)
{
    // Types past the table give {0, 0} and so add no components.
    return type < kVertexElementTypeCount ? kComponents[type] : cElementComponents{0, 0};
}

cVertexComponentList::cVertexComponentList(const c3DVertexFormat& format)
{
    for (int32_t e = 0; e < format.ElementCount(); ++e) {
        const c3DVertexElement& element = format.Element(e);
        const cElementComponents parts = ComponentsOf(element.type);
        // One-byte components need no swapping and are left out.
        for (uint32_t c = 0; c < parts.count && parts.bytes > 1; ++c) {
            const uint64_t offset = uint64_t{element.offset} + uint64_t{c} * parts.bytes;
            // Components reaching past the stride are dropped: an element at offset 12 with three
            // 4-byte parts keeps offsets 12, 16 and 20 only while each one ends within the stride.
            if (offset + parts.bytes <= format.Stride())
                components[count++] = {static_cast<uint32_t>(offset), parts.bytes};
        }
    }
}

void SwapVertexComponents(uint8_t* vertices, uint64_t vertexCount, uint32_t stride, const cVertexComponentList& list)
{
    for (uint64_t v = 0; v < vertexCount; ++v) {
        uint8_t* vertex = vertices + v * stride;
        for (int32_t i = 0; i < list.count; ++i) {
            uint8_t* at = vertex + list.components[i].offset;
            // Width 4 takes a 32-bit swap; only 2-byte components reach the other branch, since
            // 1-byte ones are never listed.
            if (list.components[i].bytes == 4) {
                uint32_t word;
                std::memcpy(&word, at, 4);
                word = __builtin_bswap32(word);
                std::memcpy(at, &word, 4);
            } else {
                uint16_t half;
                std::memcpy(&half, at, 2);
                half = __builtin_bswap16(half);
                std::memcpy(at, &half, 2);
            }
        }
    }
}
