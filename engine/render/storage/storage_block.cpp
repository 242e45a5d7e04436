/*
 * Builds, writes and frees storage blocks. A type's entries give each property's offset and value
 * type, and the property table row at the same slot gives its default.
 */
#include "engine/render/storage/storage_block.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/storage/storage_property_table.h"

#include <cstring>

void* MakeStorageBlock(const cB3DStorageTypeArray& type)
{
    if (type.BlockSize() == 0)
        return nullptr;
    auto* block = static_cast<uint8_t*>(AllocFromPool(5, type.BlockSize()));
    if (block == nullptr)
        return nullptr;
    // Zeroing first leaves values without a table default, and the bytes between values, at 0.
    std::memset(block, 0, type.BlockSize());
    for (int32_t slot = 0; slot < type.EntryCount(); ++slot) {
        const cB3DStorageTypeArray::cEntry& entry = type.Entry(slot);
        // A negative offset means this type lacks the property.
        if (entry.offset < 0)
            continue;
        const cValueType& valueType = ValueType(entry.type);
        valueType.construct(block + entry.offset);
        if (const void* value = StorageProperty(slot)->defaultValue)
            valueType.copy(block + entry.offset, value);
    }
    return block;
}

void DestroyStorageBlock(const cB3DStorageTypeArray& type, void* block)
{
    if (block == nullptr)
        return;
    for (int32_t slot = 0; slot < type.EntryCount(); ++slot) {
        const cB3DStorageTypeArray::cEntry& entry = type.Entry(slot);
        if (entry.offset >= 0)
            ValueType(entry.type).destruct(static_cast<uint8_t*>(block) + entry.offset);
    }
    // Runs only after every present value has been ended, so no value outlives its memory.
    FreeToPool(block);
}

void* StorageValueIn(const cB3DStorageTypeArray& type, void* block, int32_t index)
{
    const int32_t offset = type.Offset(index);
    return block != nullptr && offset >= 0 ? static_cast<uint8_t*>(block) + offset : nullptr;
}

bool WriteStorageValue(const cB3DStorageTypeArray& type, void* block, int32_t index, const void* value)
{
    void* destination = StorageValueIn(type, block, index);
    if (destination == nullptr || value == nullptr)
        return false;
    // The copy uses the property's own value type, so value must point at that type.
    ValueType(type.Entry(index).type).copy(destination, value);
    return true;
}
