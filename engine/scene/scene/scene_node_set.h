#pragma once
// The set of a scene's top-level nodes: weak references in a hash map keyed by the node's
// address, 211 buckets. An entry matches a node when its weak reference still points at it, so
// a dead node's entry matches nothing.

#include "engine/core/containers/hash_map.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/scene/node/three_d_node.h"

#include <cstdint>

class cSceneNodeSet {
public:
    static constexpr int32_t kBuckets = 211;

    cSceneNodeSet();

    // Nothing when the node is there already.
    void Insert(c3DNode* node);
    // Nothing when the node is not there.
    void Remove(c3DNode* node);
    bool Contains(const c3DNode* node) const;
    int32_t Count() const { return m_map.Count(); }

    // Calls visit(node) for every live node.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (int32_t bucket = 0; bucket < m_map.BucketCount(); ++bucket)
            for (const cEntry& entry : m_map.Bucket(bucket))
                if (cObject* node = entry.node.Get())
                    visit(static_cast<c3DNode*>(node));
    }

private:
    struct cEntry {
        uint32_t hash;
        cWPtr node;
    };

    static auto Is(const c3DNode* node)
    {
        return [node](const cEntry& entry) { return entry.node == node; };
    }

    cHashMap<cEntry> m_map;
};
