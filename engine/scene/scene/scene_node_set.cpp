#include "engine/scene/scene/scene_node_set.h"

cSceneNodeSet::cSceneNodeSet()
{
    for (cArray<cEntry>& bucket : m_buckets)
        bucket.Reserve(kReservedPerBucket);
}

int32_t cSceneNodeSet::Find(const cArray<cEntry>& bucket, const c3DNode* node) const
{
    for (int32_t i = 0; i < bucket.Count(); ++i) {
        if (bucket[i].key == KeyOf(node) && bucket[i].node == node)
            return i;
    }
    return -1;
}

void cSceneNodeSet::Insert(c3DNode* node)
{
    cArray<cEntry>& bucket = m_buckets[KeyOf(node) % kBuckets];
    if (node == nullptr || Find(bucket, node) >= 0)
        return;
    if (bucket.EmplaceBack(cEntry{KeyOf(node), cWPtr(node)}) != nullptr)
        ++m_count;
}

void cSceneNodeSet::Remove(c3DNode* node)
{
    cArray<cEntry>& bucket = m_buckets[KeyOf(node) % kBuckets];
    const int32_t index = node != nullptr ? Find(bucket, node) : -1;
    if (index < 0)
        return;
    bucket.RemoveAt(index);
    --m_count;
}

bool cSceneNodeSet::Contains(const c3DNode* node) const
{
    return node != nullptr && Find(m_buckets[KeyOf(node) % kBuckets], node) >= 0;
}
