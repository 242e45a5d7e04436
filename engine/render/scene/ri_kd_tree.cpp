/*
 * Tears down a kd tree's pre-order byte block. The destructor walks it from the root record,
 * destroys in place each weak pointer stored behind a leaf record, and then frees the block.
 */
#include "engine/render/scene/ri_kd_tree.h"

#include "engine/core/object/weak_ptr.h"
#include "engine/render/scene/ri_node.h"

BRISOLT_REGISTER_CLASS(cRIKDTree);

cRIKDTree::cRIKDTree() : m_box(EmptyBox()), m_block(cMemoryManager::GetPool(13)) {}

cRIKDTree::~cRIKDTree()
{
    std::size_t cursor = 0;
    // An empty block has no root record to read.
    if (!m_block.IsEmpty())
        ClearSubtree(&cursor);
    m_block.Clear();
}

void cRIKDTree::ClearSubtree(std::size_t* cursor)
{
    const std::size_t size = std::size_t(m_block.Count());
    if (*cursor + kRecordBytes > size) {
        *cursor = size;
        return;
    }
    const uint8_t* record = m_block.Data() + *cursor;
    const uint8_t children = record[kChildCountByte];
    const uint8_t items = record[kItemCountByte];
    *cursor += kRecordBytes;
    // A record with items is a leaf, whatever its child count says, and any children it claims are
    // never walked.
    if (items > 0) {
        for (uint8_t i = 0; i < items; ++i) {
            if (*cursor + sizeof(cWPtr) > size) {
                *cursor = size;
                return;
            }
            reinterpret_cast<cWPtr*>(m_block.Data() + *cursor)->~cWPtr();
            *cursor += sizeof(cWPtr);
        }
        return;
    }
    for (uint8_t i = 0; i < children && *cursor < size; ++i)
        ClearSubtree(cursor);
}
