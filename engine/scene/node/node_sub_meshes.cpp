// A node's sub-meshes and level-of-detail preset.

#include "engine/core/object/global_object.h"
#include "engine/core/object/object_copy.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/node/three_d_node.h"

bool c3DNode::AddSubMesh(c3DSubMesh* subMesh)
{
    // Returns false for null or when PushBack fails.
    if (subMesh == nullptr || !m_subMeshes.PushBack(subMesh))
        return false;
    // An initialised node resends its whole list. An uninitialised one leaves the list for Init to
    // send.
    if (HasFlags(kObjectInitialised))
        QueueSubMeshes();
    return true;
}

void c3DNode::RemoveSubMesh(c3DSubMesh* subMesh)
{
    const int32_t index = m_subMeshes.IndexOf(subMesh);
    if (index < 0)
        return;
    m_subMeshes.RemoveAt(index);
    if (HasFlags(kObjectInitialised))
        QueueSubMeshes();
}

void c3DNode::QueueSubMeshes() const
{
    cRC3DToRI* queue = TwinQueue();
    if (queue == nullptr)
        return;
    // A null entry is sent as a null cell, so indices stay aligned with the node's list.
    cArray<cRIHandleCell*> cells;
    cells.Reserve(m_subMeshes.Count());
    for (int32_t i = 0; i < m_subMeshes.Count(); ++i)
        cells.PushBack(m_subMeshes[i] != nullptr ? m_subMeshes[i]->RenderCell() : nullptr);
    EnqueueSetNodeSubMeshes(*queue, m_cell, cells.begin(), cells.Count());
}

void c3DNode::QueueLODPreset() const
{
    cRC3DToRI* queue = TwinQueue();
    cGlobalObject* preset = m_lodPreset.object;
    // A preset of any other class sends nothing. A null preset is sent as null.
    if (queue == nullptr || (preset != nullptr && !preset->IsA(c3DLODPreset::Class())))
        return;
    EnqueueSetNodeLODPreset(*queue, m_cell, static_cast<c3DLODPreset*>(preset));
}

void c3DNode::MakeSubMeshesUnique(bool allChildren)
{
    for (int32_t i = 0; i < m_subMeshes.Count(); ++i) {
        c3DSubMesh* shared = m_subMeshes[i];
        // Only sub-meshes with more than one reference are replaced by a clone in the same pool.
        if (shared == nullptr || shared->RefCount() <= 1)
            continue;
        if (cObject* copy = CloneObject(shared, nullptr, shared->PoolIndex()))
            m_subMeshes.SetAt(i, copy);
    }
    if (allChildren) {
        for (int32_t i = 0; i < m_children.Count(); ++i) {
            if (m_children[i] != nullptr)
                m_children[i]->MakeSubMeshesUnique(true);
        }
    }
    // Sent once, after the children were handled, and only if the node is initialised.
    if (HasFlags(kObjectInitialised))
        QueueSubMeshes();
}

void c3DNode::SetLODPreset(cGlobalObject* preset)
{
    m_lodPreset.object = preset;
    m_lodPreset.id = preset != nullptr ? preset->GetGlobalID() : 0;
    QueueLODPreset();
}
