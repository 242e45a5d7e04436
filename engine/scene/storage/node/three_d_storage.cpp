/*
 * Implements c3DStorage, a node's block of shader values whose layout comes from a counted storage
 * type, and the function that uploads one property row into a global shader constant. The
 * constructor obtains the type from the storage type server, or makes an unshared type when no
 * server is current. The block is allocated at Init, or at the end of a copy. SetValue and Value
 * reach slots through the type, and SendValues queues the sent values for a render node. The
 * destructor frees the block through the type before releasing the type.
 */
#include "engine/scene/storage/node/three_d_storage.h"

#include "engine/core/object/made_object.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/storage_commands.h"
#include "engine/render/storage/storage_block.h"
#include "engine/render/storage/storage_property_table.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(c3DStorage);

// All four of these must hold: a table row that is sent, a current property table, a constant
// index for the row, and a value; otherwise nothing is queued. The float count is the value type's
// byte size divided by 4, so a 16-byte colour sends 4 floats.
bool UploadStorageProperty(cRC3DToRI& queue, int32_t index, const void* value)
{
    const c3DStorageProperty* row = StorageProperty(index);
    const c3DStoragePropertyTable* table = c3DStoragePropertyTable::Current();
    // A table that exists but has not run Init also gives no constant, as the upload test shows.
    const int32_t constant = table != nullptr ? table->ConstantIndex(index) : -1;
    if (row == nullptr || !row->sent || constant < 0 || value == nullptr)
        return false;
    return EnqueueSetGlobalConstant(queue, constant, static_cast<const float*>(value), ValueType(row->type).size / 4);
}

c3DStorage::c3DStorage(const int32_t* indices, int32_t count)
{
    cB3DStorageTypeServer* server = cB3DStorageTypeServer::Current();
    // A refused list leaves the type null, and so no block is ever made.
    m_type = server != nullptr ? server->GetType(indices, count)
                               : cB3DStorageTypeServer::MakeUnsharedType(indices, count);
}

c3DStorage* c3DStorage::Create(const int32_t* indices, int32_t count)
{
    // An empty list is refused before the server's list check runs; index 10 is refused by that
    // check.
    if (count <= 0 || !cB3DStorageTypeServer::IsValidList(indices, count))
        return nullptr;
    return MakeSetUp<c3DStorage>(5, indices, count);
}

c3DStorage::~c3DStorage()
{
    // Without a type, AllocateValues never made a block, so there is nothing to free.
    if (m_type == nullptr)
        return;
    // The block is destroyed through the type that describes its layout, so the type must still be
    // held at this point.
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
    // The guard keeps Init followed by OnCopy from replacing a block that already exists.
    if (m_type != nullptr && m_block == nullptr)
        m_block = MakeStorageBlock(*m_type);
}

void c3DStorage::CopyValuesFrom(const c3DStorage& other)
{
    if (m_type == nullptr || m_block == nullptr || other.m_block == nullptr)
        return;
    // Every slot number below the type's entry count is tried as a property index. Slots that the
    // source lacks give null from Value and are skipped.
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
        // Rows that are not sent, such as the text property at index 3, stay on the game side.
        if (value != nullptr && StorageProperty(slot)->sent)
            EnqueueSetStorageValue(queue, node, slot, value);
    }
}

void c3DStorage::OnCopy(bool begin, const cObject* source)
{
    cObject::OnCopy(begin, source);
    const auto* other = dynamic_cast<const c3DStorage*>(source);
    // At the start of a copy only the base class acts; a source that is not a storage is ignored.
    if (begin || other == nullptr)
        return;
    // The source's type is adopted only when this storage has none. The reference taken here is
    // balanced by the destructor's Release.
    if (m_type == nullptr && other->m_type != nullptr) {
        m_type = other->m_type;
        m_type->AddRef();
    }
    // A fresh block is made and then filled, so the copy never shares the source's values.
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

void* c3DStorage::Value(int32_t index)
{
    return m_type != nullptr ? StorageValueIn(*m_type, m_block, index) : nullptr;
}

const cArray<int32_t>& c3DStorage::Properties() const
{
    static const cArray<int32_t> s_none;
    // A static empty array lets a reference be returned when there is no type.
    return m_type != nullptr ? m_type->Properties() : s_none;
}

eValueType c3DStorage::KindOf(int32_t index) const
{
    return Has(index) ? m_type->Entry(index).type : eValueType::Void;
}

bool c3DStorage::SetFloat4(int32_t index, const float4& value)
{
    const eValueType kind = KindOf(index);
    // Matrices, texts and weak references are excluded, because four floats would not fit them as
    // a value.
    const bool floats = kind == eValueType::Float || kind == eValueType::Float2 || kind == eValueType::Float3 ||
                        kind == eValueType::Float4 || kind == eValueType::ColorF;
    void* destination = Value(index);
    if (!floats || destination == nullptr)
        return false;
    // Only the kind's size is copied. A three-float property takes x, y and z, and the bytes of
    // the next slot stay untouched.
    std::memcpy(destination, &value, ValueType(kind).size);
    return true;
}

const float4* c3DStorage::Float4Value(int32_t index) const
{
    const eValueType kind = KindOf(index);
    // Only kinds as large as four floats can be read as a float4 without running past the slot.
    if (kind != eValueType::Float4 && kind != eValueType::ColorF)
        return nullptr;
    return static_cast<const float4*>(Value(index));
}
