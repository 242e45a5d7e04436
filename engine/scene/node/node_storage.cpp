// A node's shader storage: the node holds one c3DStorage and sends its values through it.

#include "engine/render/commands/storage_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/storage/node/three_d_storage.h"

// An index is added by rebuilding the storage through SetStorageProperties. With descendants set,
// children are visited even when this node already had the index.
void c3DNode::AddStorageProperty(int32_t index, bool descendants)
{
    if (!HasStorageProperty(index)) {
        cArray<int32_t> indices = StorageProperties();
        indices.PushBack(index);
        SetStorageProperties(indices);
    }
    if (descendants) {
        for (int32_t i = 0; i < m_children.Count(); ++i)
            m_children[i]->AddStorageProperty(index, true);
    }
}

bool c3DNode::HasStorageProperty(int32_t index) const
{
    return m_storage != nullptr && m_storage->Has(index);
}

const cArray<int32_t>& c3DNode::StorageProperties() const
{
    // A node without storage reports this shared empty list.
    static const cArray<int32_t> s_none;
    return m_storage != nullptr ? m_storage->Properties() : s_none;
}

bool c3DNode::SetStorageProperties(const cArray<int32_t>& indices)
{
    // A refused list returns false and leaves the storage and the twin as they were.
    if (!cB3DStorageTypeServer::IsValidList(indices.begin(), indices.Count()))
        return false;
    c3DStorage* old = m_storage;
    m_storage = nullptr;
    if (!indices.IsEmpty()) {
        m_storage = c3DStorage::Create(indices.begin(), indices.Count());
        // Values are copied only when both an old and a new storage exist. The copies are marked
        // pending because the twin's rebuilt storage starts at its defaults.
        if (m_storage != nullptr && old != nullptr) {
            m_storage->AllocateValues();
            m_storage->CopyValuesFrom(*old);
            MarkDirty(k3DNodeStorageChanged);
        }
        // The layout is queued at once, not at the flush.
        QueueStorage(indices);
        // An initialised node initialises its storage; otherwise the storage only gets its values
        // allocated.
        if (m_storage != nullptr && HasFlags(kObjectInitialised))
            m_storage->Init();
        else if (m_storage != nullptr)
            m_storage->AllocateValues();
    }
    // The old storage is released last, after its values were copied.
    if (old != nullptr)
        old->Release();
    return true;
}

void c3DNode::QueueStorage(const cArray<int32_t>& indices) const
{
    if (cRC3DToRI* queue = TwinQueue())
        EnqueueSetNodeStorage(*queue, m_cell, indices.begin(), indices.Count());
}

void c3DNode::ReleaseStorage()
{
    if (m_storage == nullptr)
        return;
    c3DStorage* storage = m_storage;
    m_storage = nullptr;
    storage->Release();
}

bool c3DNode::SetStorageText(const cString& text)
{
    // Fails, and marks nothing, without storage or when the storage refuses the model name.
    if (m_storage == nullptr || !m_storage->SetValue(k3DStorageModelName, &text))
        return false;
    MarkDirty(k3DNodeStorageChanged);
    return true;
}

const cString* c3DNode::StorageText() const
{
    return m_storage != nullptr ? static_cast<const cString*>(m_storage->Value(k3DStorageModelName)) : nullptr;
}

void c3DNode::SetStorageValue(int32_t index, const float4& value, bool descendants)
{
    // The storage is marked pending whenever it exists, whether or not the value changed or the
    // index is present.
    if (m_storage != nullptr) {
        m_storage->SetFloat4(index, value);
        MarkDirty(k3DNodeStorageChanged);
    }
    if (descendants) {
        for (int32_t i = 0; i < m_children.Count(); ++i)
            m_children[i]->SetStorageValue(index, value, true);
    }
}

const float4* c3DNode::StorageValue(int32_t index) const
{
    return m_storage != nullptr ? m_storage->Float4Value(index) : nullptr;
}

cWPtr* c3DNode::StorageOwner()
{
    return m_storage != nullptr ? static_cast<cWPtr*>(m_storage->Value(k3DStorageOwner)) : nullptr;
}
