#pragma once
// cRIKDTree: a spatial tree of render nodes held in one byte block in pre-order. Each tree node
// is a 32-byte record whose byte 28 is its number of child nodes and byte 29 its number of
// items; a record with items (a leaf) is followed by that many weak pointers, a record without
// by its child subtrees one after the other. Nothing here builds or searches a tree; the
// destructor unlinks every item of the block and frees it.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/render/culling/lod_preset.h"

#include <cstddef>
#include <cstdint>

class cRIKDTree : public cObject {
    BRISOLT_CLASS(cRIKDTree, cObject);

public:
    static constexpr std::size_t kRecordBytes = 32;
    static constexpr std::size_t kChildCountByte = 28;
    static constexpr std::size_t kItemCountByte = 29;

    cRIKDTree();
    ~cRIKDTree() override;

    // The pre-order block; items are weak pointers constructed in place.
    cArray<uint8_t>& Block() { return m_block; }
    const c3DLocalBox& Box() const { return m_box; }

    // Unlinks the item weak pointers of the subtree that starts at `cursor` and moves the
    // cursor past it; a record or item that would run past the block ends the walk there.
    void ClearSubtree(std::size_t* cursor);

private:
    uint32_t m_word = 0;
    c3DLocalBox m_box;
    cArray<uint8_t> m_block;
};
