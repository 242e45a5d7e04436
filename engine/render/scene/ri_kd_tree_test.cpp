/*
 * Builds small pre-order blocks by hand. It checks that destroying a tree or walking a subtree
 * destroys each leaf's weak pointers and leaves the cursor just past the subtree. It also checks
 * that the walk stops at the block's end when records promise more than the block holds.
 */
#include "engine/render/scene/ri_kd_tree.h"

#include "engine/core/object/weak_ptr.h"
#include "engine/render/scene/ri_node.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Appends one 32-byte record and sets only its child-count and item-count bytes.
void AppendRecord(cArray<uint8_t>& block, uint8_t children, uint8_t items)
{
    const int32_t at = block.Count();
    block.SetCount(at + int32_t(cRIKDTree::kRecordBytes));
    block[at + int32_t(cRIKDTree::kChildCountByte)] = children;
    block[at + int32_t(cRIKDTree::kItemCountByte)] = items;
}

}  // namespace

TEST(RenderKDTree, AnEmptyTreeIsDestroyedWithoutWalking)
{
    auto* tree = new cRIKDTree();
    tree->AddRef();
    EXPECT_EQ(tree->Box().min.x, EmptyBox().min.x);
    tree->Release();
}

TEST(RenderKDTree, DestructionUnlinksTheItemsOfEveryLeaf)
{
    auto* node = new cRINode();
    node->AddRef();
    auto* tree = new cRIKDTree();
    tree->AddRef();
    cArray<uint8_t>& block = tree->Block();
    // Reserving first keeps SetCount from reallocating, which would move weak pointers that are
    // already linked.
    block.Reserve(256);   // the weak pointers must not move once linked
    AppendRecord(block, 2, 0);
    for (int leaf = 0; leaf < 2; ++leaf) {
        AppendRecord(block, 0, 1);
        const int32_t at = block.Count();
        block.SetCount(at + int32_t(sizeof(cWPtr)));
        new (block.Data() + at) cWPtr(node);
    }
    // The walk starts at the first leaf, the record after the root, so only that leaf is walked:
    // 32, plus its 32-byte record, plus one weak pointer.
    std::size_t cursor = cRIKDTree::kRecordBytes;
    tree->ClearSubtree(&cursor);
    EXPECT_EQ(cursor, cRIKDTree::kRecordBytes * 2 + sizeof(cWPtr)) << "one leaf walked, the cursor behind it";
    // Rebuilds the weak pointer that was just destroyed, so the destructor's full walk from the
    // root finds two live items again.
    new (block.Data() + cRIKDTree::kRecordBytes * 2) cWPtr(node);
    tree->Release();
    node->Release();   // would touch freed links if an item had stayed linked
}

TEST(RenderKDTree, ATruncatedBlockEndsTheWalkAtItsEnd)
{
    auto* tree = new cRIKDTree();
    cArray<uint8_t>& block = tree->Block();
    AppendRecord(block, 3, 0);
    // The block ends right after this record, so the walk is clamped to the block's size.
    AppendRecord(block, 0, 2);   // items promised, none present
    std::size_t cursor = 0;
    tree->ClearSubtree(&cursor);
    EXPECT_EQ(cursor, std::size_t(block.Count()));
    tree->AddRef();
    tree->Release();
}
