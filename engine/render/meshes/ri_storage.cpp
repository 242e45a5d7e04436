#include "engine/render/meshes/ri_storage.h"

#include "engine/scene/storage/storage_block.h"

BRISOLT_REGISTER_CLASS(cRIStorage);

cRIStorage::cRIStorage(cB3DStorageTypeArray* type) : m_type(type) {}

cRIStorage::~cRIStorage()
{
    if (m_type == nullptr)
        return;
    DestroyStorageBlock(*m_type, m_block);
    m_type->Release();
}

void cRIStorage::Init()
{
    cObject::Init();
    if (m_type != nullptr && m_block == nullptr)
        m_block = MakeStorageBlock(*m_type);
}

uint32_t cRIStorage::GetMemoryUsage(cObjectSet* visited, uint32_t flags) const
{
    return cObject::GetMemoryUsage(visited, flags) + (m_type != nullptr ? m_type->BlockSize() : 0);
}

bool cRIStorage::SetValue(int32_t index, const void* value)
{
    return m_type != nullptr && WriteStorageValue(*m_type, m_block, index, value);
}

const void* cRIStorage::Value(int32_t index) const
{
    return m_type != nullptr ? StorageValueIn(*m_type, m_block, index) : nullptr;
}
