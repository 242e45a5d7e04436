#include "engine/scene/node/changed_node_list.h"

#include "engine/scene/node/three_d_node.h"

#include <utility>

namespace {

c3DChangedNodeList* s_current = nullptr;

}  // namespace

c3DChangedNodeList::~c3DChangedNodeList()
{
    Flush();
    if (s_current == this)
        s_current = nullptr;
}

c3DChangedNodeList* c3DChangedNodeList::Current()
{
    return s_current;
}

void c3DChangedNodeList::SetCurrent(c3DChangedNodeList* list)
{
    s_current = list;
}

void c3DChangedNodeList::Add(c3DNode* node)
{
    cThreadLockGuard guard(m_lock);
    node->AddRef();
    m_nodes.PushBack(node);
}

void c3DChangedNodeList::Flush()
{
    cArray<c3DNode*> flushed;
    {
        cThreadLockGuard guard(m_lock);
        // The first entry goes, and the last takes its place: first, last, second-to-last, ...
        // Nodes listed while flushing are flushed in the same pass.
        while (m_nodes.Count() > 0) {
            c3DNode* node = m_nodes[0];
            node->FlushChanges();
            flushed.PushBack(node);
            m_nodes[0] = m_nodes.Back();
            m_nodes.PopBack();
        }
    }
    // Outside the lock: a node released for the last time may let its children mark changes.
    for (int32_t i = 0; i < flushed.Count(); ++i)
        flushed[i]->Release();
}
