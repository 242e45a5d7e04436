/*
 * Builds the state part of layer sort keys and orders layer items by key. Ties are broken by node
 * box size, then sub-mesh order value, then address. The layer system adds its own depth or
 * distance bits to the keys before sorting.
 */
#include "engine/render/layers/layer_sort.h"

#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/scene/ri_node.h"

#include <algorithm>
#include <functional>

namespace {

// A small id of an object: its address folded and mixed into `bits` bits.
uint64_t IdOf(const void* object, int bits)
{
    // The low four address bits are shifted out before mixing.
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(object)) >> 4;
    // The top `bits` bits of the product. Different objects can share an id, so equal state bits
    // do not prove equal objects.
    return ((address * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

float DiagonalSq(const cRINode& node)
{
    return LengthSq(node.WorldBox().max - node.WorldBox().min);
}

}  // namespace

uint64_t StateKey(const cRISubMesh& subMesh, const cRIMaterialPass& pass)
{
    // DepthBits yields 25 bits (32 - 7), filling bits 0 to 24, so they never reach the program ids
    // starting at bit 35.
    return (IdOf(subMesh.VertexDeclaration(), 11) << 51) | (IdOf(pass.VertexProgram(), 8) << 43) |
           (IdOf(pass.FragmentProgram(), 8) << 35);
}

void SortLayerItems(cRISortItem* items, int32_t count, bool descending)
{
    // Lexicographic, so that it is a strict weak order: nodes of equal boxes order by address.
    const auto before = [descending](const cRISortItem& a, const cRISortItem& b) {
        if (a.key != b.key)
            return descending ? a.key > b.key : a.key < b.key;
        const cRILayerItem& x = *a.item;
        const cRILayerItem& y = *b.item;
        if (x.node != y.node) {
            const float dx = DiagonalSq(*x.node);
            const float dy = DiagonalSq(*y.node);
            if (dx != dy)
                return descending ? dx > dy : dx < dy;
            // Equal boxes fall back to address order, so the comparison never calls two distinct
            // nodes equal.
            return std::less<const cRINode*>()(x.node, y.node);
        }
        // The order value is ascending in both directions.
        if (x.subMesh->OrderValue() != y.subMesh->OrderValue())
            return x.subMesh->OrderValue() < y.subMesh->OrderValue();
        // The final address order flips with `descending`.
        return descending ? std::less<const cRISubMesh*>()(y.subMesh, x.subMesh)
                          : std::less<const cRISubMesh*>()(x.subMesh, y.subMesh);
    };
    std::sort(items, items + count, before);
}
