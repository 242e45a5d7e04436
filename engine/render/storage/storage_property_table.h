#pragma once
// c3DStoragePropertyTable: the twelve storage properties a node can carry for its shaders,
// indices 0 to 11: value type, shader constant name, default value, whether the value is sent to
// the render side, and how many elements its constant has. Only the first ten fit a storage
// type (storage_type_server.h); 10 and 11 exist as constants only.
//
// The rows are fixed; the instance (made by the 3D hub) registers the shader constants at Init
// and keeps their indices. Read-only after Init.

#include "engine/core/object/object.h"
#include "engine/core/reflection/value_type.h"

#include <cstdint>

inline constexpr int32_t kStoragePropertyCount = 12;

// Row flags.
inline constexpr uint32_t kStoragePropertyConstant = 0x1;     // a shader constant, registered at Init
inline constexpr uint32_t kStoragePropertyPerObject = 0x100;  // written for every drawn object

struct c3DStorageProperty {
    const char* name;
    eValueType type;
    uint32_t flags;
    const void* defaultValue;   // null: none
    bool sent;                  // mirrored to the render-side storage
    uint32_t count;             // elements of the shader constant
};

// Row `index`, null outside 0 to 11.
const c3DStorageProperty* StorageProperty(int32_t index);

class c3DStoragePropertyTable : public cObject {
    BRISOLT_CLASS(c3DStoragePropertyTable, cObject);

public:
    c3DStoragePropertyTable();
    ~c3DStoragePropertyTable() override;

    // The table the 3D hub made; null when there is none.
    static c3DStoragePropertyTable* Current();

    // Registers the constant rows with the shader constant server (value size / 4 floats, the
    // row's count) and keeps their indices; replaces the common initialisation.
    void Init() override;
    // The constant of row `index`: -1 before Init, for rows that are not constants and outside
    // the table.
    int32_t ConstantIndex(int32_t index) const;

private:
    int32_t m_constants[kStoragePropertyCount];
};
