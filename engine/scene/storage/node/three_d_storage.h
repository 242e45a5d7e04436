#pragma once
// c3DStorage: a game-side node's shader storage, a block of values laid out by the storage type
// of its property list. The block is made at Init (or when a copy is made); SendValues mirrors
// the values whose table row is sent to the node's render twin. The node holds its storage by
// shared reference and owns nothing else of its values.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/storage/storage_type_server.h"

#include <cstdint>

// The upload operation of a storage property row: queues the value (of the row's value type)
// into the row's global shader constant. False for a row without upload, or before the property
// table has registered its constants.
bool UploadStorageProperty(cRC3DToRI& queue, int32_t index, const void* value);

class c3DStorage : public cObject {
    BRISOLT_CLASS(c3DStorage, cObject);

public:
    c3DStorage() = default;
    // The type of these property indices from the storage type server (a type of its own when
    // there is no server); none, and so no values, for a refused list.
    c3DStorage(const int32_t* indices, int32_t count);
    ~c3DStorage() override;

    // A set-up storage for the list (pool 5, one reference for the caller); null for an empty
    // list, an index outside 0 to 9 or more than ten indices.
    static c3DStorage* Create(const int32_t* indices, int32_t count);

    // The common initialisation, then AllocateValues.
    void Init() override;
    // Once, when there is a type: the block with every value at its table default.
    void AllocateValues();
    // Every value of `other` (same type assumed), when both blocks exist.
    void CopyValuesFrom(const c3DStorage& other);
    // Queues a storage-value command for every present value whose row is sent.
    void SendValues(cRC3DToRI& queue, cRIHandleCell* node) const;
    // A copy gets a block of its own with the source's values.
    void OnCopy(bool begin, const cObject* source) override;

    // The indices of the properties the type holds, in index order (none without a type).
    const cArray<int32_t>& Properties() const;
    bool Has(int32_t index) const { return m_type != nullptr && m_type->Offset(index) >= 0; }

    // False, writing nothing, when the type lacks the property or there is no block.
    bool SetValue(int32_t index, const void* value);
    // Null when the type lacks the property or there is no block.
    const void* Value(int32_t index) const;
    void* Value(int32_t index);
    // A four-float value into a property made of floats (float, float3, float4, colour), as many
    // components as the property holds; false, writing nothing, for other kinds and where
    // SetValue fails.
    bool SetFloat4(int32_t index, const float4& value);
    // The value of a four-float property (float4 or colour); null for other kinds and where
    // Value gives null.
    const float4* Float4Value(int32_t index) const;
    cB3DStorageTypeArray* Type() const { return m_type; }

private:
    // The value type of a property the type holds; Void otherwise.
    eValueType KindOf(int32_t index) const;

    cB3DStorageTypeArray* m_type = nullptr;   // counted
    void* m_block = nullptr;                  // pool 5; null until allocated or for size 0
};
