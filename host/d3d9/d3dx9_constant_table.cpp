// Constant tables read from the byte-code container.
#include "host/d3d9/d3dx9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3dx9_buffer_registry.h"

namespace {

constexpr const char* kCreator = "host d3d9";

// Handles are the addresses of the records' names.
const cShaderConstantRecord* FindRecord(const std::vector<cShaderConstantRecord>& records, D3DXHANDLE handle) {
    for (const cShaderConstantRecord& record : records) {
        // Compares pointer identity, not text: only a handle taken from this table's own names
        // matches, and a copy of the same name never does.
        if (record.name.c_str() == handle) {
            return &record;
        }
    }
    return nullptr;
}

}  // namespace

ID3DXConstantTable::ID3DXConstantTable(DWORD version, std::vector<cShaderConstantRecord> constants)
    : cD3D9Object(eD3D9Kind::ConstantTable), m_version(version), m_constants(std::move(constants)) {}

ID3DXConstantTable::~ID3DXConstantTable() = default;

HRESULT ID3DXConstantTable::GetDesc(D3DXCONSTANTTABLE_DESC* desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {kCreator, m_version, UINT(m_constants.size())};
    return S_OK;
}

D3DXHANDLE ID3DXConstantTable::GetConstant(D3DXHANDLE parent, UINT index) {
    // Only top-level constants are served, so any non-null parent yields null, as does an index at
    // or past the count.
    if (parent != nullptr || index >= m_constants.size()) {
        return nullptr;
    }
    return m_constants[index].name.c_str();
}

HRESULT ID3DXConstantTable::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) {
    const cShaderConstantRecord* record = FindRecord(m_constants, constant);
    // On entry *count must hold room for at least one description, and exactly one is written.
    if (record == nullptr || desc == nullptr || count == nullptr || *count == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Sampler constants report 4 bytes; others report rows × columns × elements × 4, computed in
    // 64 bits. Example: a float4x4 with one element gives 4 × 4 × 1 × 4 = 64.
    const bool sampler = IsSamplerConstant(record->parameterClass, record->type);
    *desc = {record->name.c_str(),
             sampler ? D3DXRS_SAMPLER : D3DXRS_FLOAT4,
             record->registerIndex,
             record->registerCount,
             record->parameterClass,
             record->type,
             record->rows,
             record->columns,
             record->elements,
             0,
             sampler ? 4 : UINT(uint64_t(record->rows) * record->columns * record->elements * 4),
             nullptr};
    *count = 1;
    return S_OK;
}

HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
    d3d9_host::RecordCall("D3DXGetShaderConstantTable", Arguments(static_cast<const void*>(function)), false);
    if (table == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *table = nullptr;
    const uint8_t* start = nullptr;
    size_t available = 0;
    cShaderByteCode code{};
    // The byte code is parsed only from the function pointer to the end of the live buffer holding
    // it, so a pointer outside any buffer gives D3DXERR_INVALIDDATA.
    if (!FindD3DXBufferRange(function, &start, &available) || !ParseShaderByteCode(start, available, &code)) {
        return D3DXERR_INVALIDDATA;
    }
    // The injected creation failure is checked after parsing, so bad byte code reports invalid
    // data rather than out of memory.
    if (d3d9_host::CreationFails(eD3D9Kind::ConstantTable)) {
        return E_OUTOFMEMORY;
    }
    *table = new ID3DXConstantTable(code.version, std::move(code.constants));
    return S_OK;
}
