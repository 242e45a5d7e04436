/*
 * Carries node-storage changes from the game-side queue to render twins. Each Enqueue function
 * checks its arguments, packs them into a 16-byte-aligned record and queues it with a
 * MakeRICommand descriptor. When the queue runs, the matching Exec function resolves the node's
 * cell to its cRIStorageOwner twin and either installs a new cRIStorage or writes one value into
 * the current storage.
 */
#include "engine/render/commands/storage_commands.h"

#include "engine/core/math/mat4x3.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/render/meshes/ri_storage.h"
#include "engine/render/storage/storage_property_table.h"

#include <algorithm>

namespace {

// EnqueueSetNodeStorage value-initializes indices before copying count entries, so unused tail
// slots stay zero.
struct alignas(16) cNodeStorageRecord {
    cRIHandleCell* node;
    int32_t count;
    int32_t indices[cB3DStorageTypeArray::kSlotCount];
};

// Holds a constructed copy of a value of property `index`'s type, built in place in the queue.
struct alignas(16) cStorageValueRecord {
    cStorageValueRecord(cRIHandleCell* cell, int32_t property, const void* source) : node(cell), index(property)
    {
        Type().construct(value);
        Type().copy(value, source);
    }
    // Each record constructs and destructs its value once; a member-wise copy would leave two
    // records destructing one value.
    cStorageValueRecord(const cStorageValueRecord&) = delete;
    cStorageValueRecord& operator=(const cStorageValueRecord&) = delete;
    ~cStorageValueRecord() { Type().destruct(value); }

    // The type is looked up from the index on every call, so index must already be in range when
    // the constructor runs.
    const cValueType& Type() const { return ValueType(StorageProperty(index)->type); }

    cRIHandleCell* node;
    int32_t index;
    alignas(16) uint8_t value[sizeof(mat4x3)];   // the largest storage value
};

cRIStorageOwner* OwnerOf(const cRIHandleCell* node)
{
    // The dynamic_cast turns a twin that is not a cRIStorageOwner into null, and both Exec
    // functions then do nothing.
    return dynamic_cast<cRIStorageOwner*>(TwinOf<cObject>(node));
}

void ExecSetNodeStorage(cNodeStorageRecord& record)
{
    cRIStorageOwner* owner = OwnerOf(record.node);
    cB3DStorageTypeServer* server = cB3DStorageTypeServer::Current();
    if (owner == nullptr || server == nullptr)
        return;
    SetCurrentPoolIndex(5);
    auto* storage = new (5) cRIStorage(server->GetType(record.indices, record.count));
    // Init runs only on a successful allocation; the owner receives the pointer either way.
    if (storage != nullptr)
        storage->Init();
    owner->SetStorage(storage);
}

void ExecSetStorageValue(cStorageValueRecord& record)
{
    cRIStorageOwner* owner = OwnerOf(record.node);
    if (cRIStorage* storage = owner != nullptr ? owner->Storage() : nullptr)
        storage->SetValue(record.index, record.value);
}

constexpr auto kSetNodeStorage =
    MakeRICommand<cNodeStorageRecord, ExecSetNodeStorage>("cRC3DToRI::ExecSetNodeStorage");
constexpr auto kSetStorageValue =
    MakeRICommand<cStorageValueRecord, ExecSetStorageValue>("cRC3DToRI::ExecSetStorageValue");

}  // namespace

bool EnqueueSetNodeStorage(cRC3DToRI& queue, cRIHandleCell* node, const int32_t* indices, int32_t count)
{
    if (!cB3DStorageTypeServer::IsValidList(indices, count))
        return false;
    cNodeStorageRecord record{node, count, {}};
    std::copy(indices, indices + count, record.indices);
    return queue.Enqueue(kSetNodeStorage, record);
}

bool EnqueueSetStorageValue(cRC3DToRI& queue, cRIHandleCell* node, int32_t index, const void* value)
{
    // The range test comes first, so StorageProperty is never called with an out-of-range index.
    if (index < 0 || index >= cB3DStorageTypeArray::kSlotCount || value == nullptr || !StorageProperty(index)->sent)
        return false;
    return queue.Enqueue(kSetStorageValue, node, index, value);
}
