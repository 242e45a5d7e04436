/*
 * Holds a fixed row per storage property, giving its name, value type, flags, default and element
 * count, and maps each row flagged as a constant to a shader constant index. Init must run after
 * the shader constant server exists; until then, or without a server, every index stays -1.
 */
#include "engine/render/storage/storage_property_table.h"

#include "engine/core/math/color.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(c3DStoragePropertyTable);

namespace {

const cColorF kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const float4 kZero4{0.0f, 0.0f, 0.0f, 0.0f};
const float3 kZero3{0.0f, 0.0f, 0.0f};
const float kNormalStrength = 0.5f;
const float kSoftDelta = 0.00001f;
const float kZero = 0.0f;

constexpr uint32_t kConstant = kStoragePropertyConstant;
// Per-object rows carry the constant flag too, so Init gives them shader constants.
constexpr uint32_t kPerObject = kStoragePropertyConstant | kStoragePropertyPerObject;

// Rows are indexed by property index. A null default, as for LightColor, leaves the value at 0 in
// a new block.
const c3DStorageProperty kRows[kStoragePropertyCount] = {
    {"UserObject", eValueType::WPtr, 0, nullptr, false, 1},
    {"ObjectColor", eValueType::ColorF, kPerObject, &kWhite, true, 1},
    {"TexCoordTransform", eValueType::Mat4x3, kConstant, &kMat4x3Identity, true, 8},
    {"MeshName", eValueType::String, 0, nullptr, false, 1},
    {"cTerrConsts0", eValueType::Float4, kConstant, &kZero4, false, 1},
    {"cTerrConsts1", eValueType::Float4, kConstant, &kZero4, false, 1},
    {"LocalTranslate", eValueType::Float3, kPerObject, &kZero3, true, 1},
    {"NormalStrength", eValueType::Float, kPerObject, &kNormalStrength, true, 1},
    {"SoftDelta", eValueType::Float, kPerObject, &kSoftDelta, true, 1},
    {"GPURaycastEnabled", eValueType::Float, kPerObject, &kZero, true, 1},
    {"LightColor", eValueType::ColorF, kConstant, nullptr, false, 1},
    {"DebugColor", eValueType::ColorF, kPerObject, &kWhite, true, 1},
};

c3DStoragePropertyTable* s_currentTable = nullptr;

}  // namespace

const c3DStorageProperty* StorageProperty(int32_t index)
{
    return index >= 0 && index < kStoragePropertyCount ? &kRows[index] : nullptr;
}

c3DStoragePropertyTable::c3DStoragePropertyTable()
{
    std::fill(std::begin(m_constants), std::end(m_constants), -1);
    s_currentTable = this;
}

c3DStoragePropertyTable::~c3DStoragePropertyTable()
{
    if (s_currentTable == this)
        s_currentTable = nullptr;
}

c3DStoragePropertyTable* c3DStoragePropertyTable::Current()
{
    return s_currentTable;
}

void c3DStoragePropertyTable::Init()
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    for (int32_t i = 0; i < kStoragePropertyCount; ++i) {
        const c3DStorageProperty& row = kRows[i];
        // Reset first, so rows that are not constants, or a run without a server, leave -1.
        m_constants[i] = -1;
        if (server != nullptr && (row.flags & kStoragePropertyConstant) != 0)
            m_constants[i] = server->FindOrAddConstant(row.name, ValueType(row.type).size / 4, row.count);
    }
}

int32_t c3DStoragePropertyTable::ConstantIndex(int32_t index) const
{
    return index >= 0 && index < kStoragePropertyCount ? m_constants[index] : -1;
}
