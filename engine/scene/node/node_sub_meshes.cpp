// A node's sub-meshes and level-of-detail preset.

#include "engine/core/object/global_object.h"
#include "engine/core/object/object_copy.h"
#include "engine/scene/node/three_d_node.h"

bool c3DNode::AddSubMesh(c3DSubMesh* subMesh)
{
    return subMesh != nullptr && m_subMeshes.PushBack(subMesh);
}

void c3DNode::MakeSubMeshesUnique(bool allChildren)
{
    for (int32_t i = 0; i < m_subMeshes.Count(); ++i) {
        c3DSubMesh* shared = m_subMeshes[i];
        if (shared == nullptr || shared->RefCount() <= 1)
            continue;
        if (cObject* copy = CloneObject(shared, nullptr, shared->PoolIndex()))
            m_subMeshes.SetAt(i, copy);
    }
    if (!allChildren)
        return;
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children[i] != nullptr)
            m_children[i]->MakeSubMeshesUnique(true);
    }
}

void c3DNode::SetLODPreset(cGlobalObject* preset)
{
    m_lodPreset.object = preset;
    m_lodPreset.id = preset != nullptr ? preset->GetGlobalID() : 0;
}
