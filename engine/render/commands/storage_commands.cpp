#include "engine/render/commands/storage_commands.h"

#include "engine/core/math/mat4x3.h"
#include "engine/render/meshes/ri_storage.h"
#include "engine/scene/storage/storage_property_table.h"

namespace {

// Holds a constructed copy of a value of property `index`'s type, built in place in the queue.
struct alignas(16) cStorageValueRecord {
    cStorageValueRecord(cRIHandleCell* cell, int32_t property, const void* source) : node(cell), index(property)
    {
        Type().construct(value);
        Type().copy(value, source);
    }
    cStorageValueRecord(const cStorageValueRecord&) = delete;
    cStorageValueRecord& operator=(const cStorageValueRecord&) = delete;
    ~cStorageValueRecord() { Type().destruct(value); }

    const cValueType& Type() const { return ValueType(StorageProperty(index)->type); }

    cRIHandleCell* node;
    int32_t index;
    alignas(16) uint8_t value[sizeof(mat4x3)];   // the largest storage value
};

void ExecSetStorageValue(cStorageValueRecord& record)
{
    auto* owner = dynamic_cast<cRIStorageOwner*>(TwinOf<cObject>(record.node));
    if (cRIStorage* storage = owner != nullptr ? owner->Storage() : nullptr)
        storage->SetValue(record.index, record.value);
}

constexpr auto kSetStorageValue =
    MakeRICommand<cStorageValueRecord, ExecSetStorageValue>("cRC3DToRI::ExecSetStorageValue");

}  // namespace

bool EnqueueSetStorageValue(cRC3DToRI& queue, cRIHandleCell* node, int32_t index, const void* value)
{
    if (index < 0 || index >= cB3DStorageTypeArray::kSlotCount || value == nullptr)
        return false;
    return queue.Enqueue(kSetStorageValue, node, index, value);
}
