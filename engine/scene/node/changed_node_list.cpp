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
        for (int32_t i = 0; i < m_nodes.Count(); ++i)
            m_nodes[i]->FlushChanges();
        flushed = std::move(m_nodes);
        m_nodes.Clear();
    }
    // Outside the lock: a node released for the last time may let its children mark changes.
    for (int32_t i = 0; i < flushed.Count(); ++i)
        flushed[i]->Release();
}
