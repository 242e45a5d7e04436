#pragma once
// c3DChangedNodeList: the nodes whose changes wait for the render side. A node enters it once
// between two flushes (when its first pending-change bit is set); Flush hands every listed node
// its FlushChanges in the order first, last, second-to-last, ..., and empties the list. The 3D engine owns the current
// list; without one, nodes keep their pending bits and are listed by nobody.
//
// Appends and the flush run under the node lock, so any thread may mark a node changed.

#include "engine/core/app/thread_lock.h"
#include "engine/core/containers/array.h"

#include <cstdint>

class c3DNode;

class c3DChangedNodeList {
public:
    c3DChangedNodeList() = default;
    ~c3DChangedNodeList();
    c3DChangedNodeList(const c3DChangedNodeList&) = delete;
    c3DChangedNodeList& operator=(const c3DChangedNodeList&) = delete;

    static c3DChangedNodeList* Current();
    static void SetCurrent(c3DChangedNodeList* list);

    // Appends the node (one reference held until the flush).
    void Add(c3DNode* node);
    void Flush();
    int32_t Count() const { return m_nodes.Count(); }

private:
    cArray<c3DNode*> m_nodes;       // counted
    cThreadLock m_lock;
};
