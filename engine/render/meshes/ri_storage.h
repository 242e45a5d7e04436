#pragma once
// cRIStorage: a render node's shader storage, a block of values laid out by a storage type and
// written by the node's storage-value commands. A value for a property the type lacks (offset
// -1), or for an index beyond its ten slots, is skipped. Drawing the node writes its values into
// their shader constants.
//
// cRIStorageOwner is what the storage commands find behind a node's handle cell: the render
// node, which holds one reference to its storage.

#include "engine/core/object/object.h"
#include "engine/render/storage/storage_type_server.h"

#include <cstdint>

class cRIShader;
class cRIShaderConstServer;

class cRIStorage : public cObject {
    BRISOLT_CLASS(cRIStorage, cObject);

public:
    cRIStorage() = default;
    // Takes over the caller's reference to `type` (may be null).
    explicit cRIStorage(cB3DStorageTypeArray* type);
    ~cRIStorage() override;

    // The common initialisation, then the block with every value at its default.
    void Init() override;
    uint32_t GetMemoryUsage(cObjectSet* visited, uint32_t flags) const override;

    // False, writing nothing, when the type lacks the property or there is no block.
    bool SetValue(int32_t index, const void* value);
    // Null when the type lacks the property.
    const void* Value(int32_t index) const;
    cB3DStorageTypeArray* Type() const { return m_type; }

    // programs: the vertex and the fragment program of the pass being drawn.
    // Every held value whose property is a shader constant, into that constant.
    void Upload(cRIShaderConstServer& server, cRIShader* const programs[2]) const;
    // For a node without storage: the default of every per-object property into its constant.
    static void ApplyDefaults(cRIShaderConstServer& server, cRIShader* const programs[2]);

private:
    cB3DStorageTypeArray* m_type = nullptr;   // counted
    void* m_block = nullptr;                  // pool 5; null for size 0
};

class cRIStorageOwner {
public:
    virtual cRIStorage* Storage() const = 0;
    // Holds `storage` (one reference taken; may be null), releasing the previous one.
    virtual void SetStorage(cRIStorage* storage) = 0;

protected:
    ~cRIStorageOwner() = default;
};
