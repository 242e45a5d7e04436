#pragma once
// The set of a scene's top-level nodes: weak references hashed by the node's address into 211
// buckets (16 entries reserved in each). An entry matches a node when its key is the node's
// address and its weak reference still points at it, so a dead node's entry matches nothing.

#include "engine/core/containers/array.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/scene/node/three_d_node.h"

#include <cstdint>

class cSceneNodeSet {
public:
    static constexpr int32_t kBuckets = 211;
    static constexpr int32_t kReservedPerBucket = 16;

    cSceneNodeSet();

    // Nothing when the node is there already.
    void Insert(c3DNode* node);
    // Nothing when the node is not there.
    void Remove(c3DNode* node);
    bool Contains(const c3DNode* node) const;
    int32_t Count() const { return m_count; }

    // Calls visit(node) for every live node.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const cArray<cEntry>& bucket : m_buckets)
            for (const cEntry& entry : bucket)
                if (cObject* node = entry.node.Get())
                    visit(static_cast<c3DNode*>(node));
    }

private:
    struct cEntry {
        uintptr_t key;
        cWPtr node;
    };

    static uintptr_t KeyOf(const c3DNode* node) { return reinterpret_cast<uintptr_t>(node); }
    int32_t Find(const cArray<cEntry>& bucket, const c3DNode* node) const;

    cArray<cEntry> m_buckets[kBuckets];
    int32_t m_count = 0;
};
