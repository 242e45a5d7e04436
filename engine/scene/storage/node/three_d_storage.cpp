#include "engine/scene/storage/node/three_d_storage.h"

#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/storage_commands.h"
#include "engine/scene/storage/storage_block.h"
#include "engine/scene/storage/storage_property_table.h"

BRISOLT_REGISTER_CLASS(c3DStorage);

bool UploadStorageProperty(cRC3DToRI& queue, int32_t index, const void* value)
{
    const c3DStorageProperty* row = StorageProperty(index);
    const c3DStoragePropertyTable* table = c3DStoragePropertyTable::Current();
    const int32_t constant = table != nullptr ? table->ConstantIndex(index) : -1;
    if (row == nullptr || !row->sent || constant < 0 || value == nullptr)
        return false;
    return EnqueueSetGlobalConstant(queue, constant, static_cast<const float*>(value), ValueType(row->type).size / 4);
}

c3DStorage::c3DStorage(const int32_t* indices, int32_t count)
{
    if (cB3DStorageTypeServer* server = cB3DStorageTypeServer::Current())
        m_type = server->GetType(indices, count);
}

c3DStorage::~c3DStorage()
{
    if (m_type == nullptr)
        return;
    DestroyStorageBlock(*m_type, m_block);
    m_type->Release();
}

void c3DStorage::Init()
{
    cObject::Init();
    AllocateValues();
}

void c3DStorage::AllocateValues()
{
    if (m_type != nullptr && m_block == nullptr)
        m_block = MakeStorageBlock(*m_type);
}

void c3DStorage::CopyValuesFrom(const c3DStorage& other)
{
    if (m_type == nullptr || m_block == nullptr || other.m_block == nullptr)
        return;
    for (int32_t slot = 0; slot < m_type->EntryCount(); ++slot) {
        if (const void* value = other.Value(slot))
            SetValue(slot, value);
    }
}

void c3DStorage::SendValues(cRC3DToRI& queue, cRIHandleCell* node) const
{
    if (m_type == nullptr)
        return;
    for (int32_t slot = 0; slot < m_type->EntryCount(); ++slot) {
        const void* value = Value(slot);
        if (value != nullptr && StorageProperty(slot)->sent)
            EnqueueSetStorageValue(queue, node, slot, value);
    }
}

void c3DStorage::OnCopy(bool begin, const cObject* source)
{
    cObject::OnCopy(begin, source);
    const auto* other = dynamic_cast<const c3DStorage*>(source);
    if (begin || other == nullptr)
        return;
    if (m_type == nullptr && other->m_type != nullptr) {
        m_type = other->m_type;
        m_type->AddRef();
    }
    AllocateValues();
    CopyValuesFrom(*other);
}

bool c3DStorage::SetValue(int32_t index, const void* value)
{
    return m_type != nullptr && WriteStorageValue(*m_type, m_block, index, value);
}

const void* c3DStorage::Value(int32_t index) const
{
    return m_type != nullptr ? StorageValueIn(*m_type, m_block, index) : nullptr;
}
