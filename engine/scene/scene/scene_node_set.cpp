/*
 * Adds, removes and finds scene nodes in a weak-reference hash map, keyed by the hash of each
 * node's address and matched with Is(node). Null is ignored, and Insert skips a node that is
 * already present.
 */
#include "engine/scene/scene/scene_node_set.h"

cSceneNodeSet::cSceneNodeSet() : m_map(kBuckets, cMemoryManager::GetPool(0)) {}

void cSceneNodeSet::Insert(c3DNode* node)
{
    if (node != nullptr && !Contains(node))
        m_map.Append(cEntry{HashMapKeyHash(static_cast<const c3DNode*>(node)), cWPtr(node)});
}

void cSceneNodeSet::Remove(c3DNode* node)
{
    if (node != nullptr)
        m_map.RemoveFirst(HashMapKeyHash(static_cast<const c3DNode*>(node)), Is(node));
}

bool cSceneNodeSet::Contains(const c3DNode* node) const
{
    return node != nullptr && m_map.FindFirst(HashMapKeyHash(node), Is(node)) != nullptr;
}
