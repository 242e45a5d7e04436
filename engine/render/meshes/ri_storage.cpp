/*
 * Holds a render node's storage block and moves its values into shader constants. The type is
 * taken over from the constructor and decides the block's layout. Init makes the block, SetValue
 * and Value reach it by property index, and the destructor frees the block before releasing the
 * type. Upload and ApplyDefaults both go through WriteProperty, which finds each property's
 * constant in the current property table.
 */
#include "engine/render/meshes/ri_storage.h"

#include "engine/render/programs/program_constants.h"
#include "engine/render/storage/storage_block.h"
#include "engine/render/storage/storage_property_table.h"

BRISOLT_REGISTER_CLASS(cRIStorage);

namespace {

// Writes a value of property `index`'s type into the property's shader constant, when it has one.
void WriteProperty(cRIShaderConstServer& server, int32_t index, const void* value, cRIShader* const programs[2])
{
    const c3DStoragePropertyTable* table = c3DStoragePropertyTable::Current();
    const int32_t constant = table != nullptr ? table->ConstantIndex(index) : -1;
    // The word count comes from the property type's byte size; for example, 12 bytes give 3 words.
    // A size under 4 gives 0 words, and then nothing is written.
    const uint32_t words = ValueType(StorageProperty(index)->type).size / 4;
    if (constant >= 0 && value != nullptr && words != 0)
        WriteConstantAt(server, constant, static_cast<const float*>(value), words, programs);
}

}  // namespace

cRIStorage::cRIStorage(cB3DStorageTypeArray* type) : m_type(type) {}

cRIStorage::~cRIStorage()
{
    if (m_type == nullptr)
        return;
    // The block is freed through the type that laid it out, so the type is released only
    // afterwards.
    DestroyStorageBlock(*m_type, m_block);
    m_type->Release();
}

void cRIStorage::Init()
{
    cObject::Init();
    // The block is made once: calling Init again keeps the existing block and its values.
    if (m_type != nullptr && m_block == nullptr)
        m_block = MakeStorageBlock(*m_type);
}

uint32_t cRIStorage::GetMemoryUsage(cObjectSet* visited, uint32_t flags) const
{
    // The block's size, as given by the type, is added to the base object's usage.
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

void cRIStorage::Upload(cRIShaderConstServer& server, cRIShader* const programs[2]) const
{
    // Each slot is tried in turn. Value gives null for a property the type lacks, and
    // WriteProperty skips a null value.
    for (int32_t index = 0; index < cB3DStorageTypeArray::kSlotCount; ++index)
        WriteProperty(server, index, Value(index), programs);
}

void cRIStorage::ApplyDefaults(cRIShaderConstServer& server, cRIShader* const programs[2])
{
    for (int32_t index = 0; index < kStoragePropertyCount; ++index) {
        const c3DStorageProperty& row = *StorageProperty(index);
        // Only properties flagged as per-object get their default written. All other properties
        // are left as they are.
        if ((row.flags & kStoragePropertyPerObject) != 0)
            WriteProperty(server, index, row.defaultValue, programs);
    }
}
