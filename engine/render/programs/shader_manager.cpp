/*
 * Builds shader variations from precompiled byte code rather than compiling. BuildVariation
 * composes the key, finds the bytes in the program's shader resource, and copies them into a D3DX
 * buffer. It reads the buffer's constant table into a new variation holding one reference for the
 * caller. The vertex and fragment creators then make the device shader from that buffer and
 * release it. A process-wide pointer names the current DX9 manager. The include handler serves
 * included shader source from resources and attaches each include to the shader set as current.
 */
#include "engine/render/programs/shader_manager.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/platform.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/programs/variation_key.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/shaders/shader_resource.h"

#include <atomic>
#include <cstdio>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIShaderManager);
BRISOLT_REGISTER_CLASS(cRIShaderManagerDX9);

namespace {

// Set by each DX9 manager's constructor. A destructor clears it only if it still names that
// manager, so destroying an older manager leaves a newer one current.
std::atomic<cRIShaderManager*> gManager{nullptr};

// Sampler parameter types (plain, 1D, 2D, 3D, cube) to record kinds 4, 0, 1, 2, 3.
int32_t SamplerKindOf(DWORD type)
{
    switch (type) {
    case D3DXPT_SAMPLER: return 4;
    case D3DXPT_SAMPLER1D: return 0;
    case D3DXPT_SAMPLER2D: return 1;
    case D3DXPT_SAMPLER3D: return 2;
    case D3DXPT_SAMPLERCUBE: return 3;
    // Any other type gives -1, which ReadConstants treats as not a sampler and skips.
    default: return -1;
    }
}

// Classes recorded as numeric constants. Objects are considered only as samplers, and any other
// class is dropped.
bool IsNumericClass(DWORD parameterClass)
{
    return parameterClass == D3DXPC_SCALAR || parameterClass == D3DXPC_VECTOR ||
           parameterClass == D3DXPC_MATRIX_ROWS || parameterClass == D3DXPC_MATRIX_COLUMNS ||
           parameterClass == D3DXPC_STRUCT;
}

// The table's constants, last first, into the variation's records.
void ReadConstants(ID3DXConstantTable* table, UINT count, const cRIMaterial* material, cRIShaderVariation& variation)
{
    // Without a server every constant's global index is -1.
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    for (UINT i = 0; i < count; ++i) {
        // Index count - 1 - i visits the table backwards; with four constants it reads 3, 2, 1, 0.
        D3DXHANDLE handle = table->GetConstant(nullptr, count - 1 - i);
        D3DXCONSTANT_DESC desc{};
        // GetConstantDesc is asked for a single description.
        UINT one = 1;
        // An unreadable entry is skipped silently, so fewer records than table constants may
        // result.
        if (handle == nullptr || table->GetConstantDesc(handle, &desc, &one) != S_OK || desc.Name == nullptr)
            continue;
        const cString name(desc.Name);
        if (IsNumericClass(desc.Class)) {
            cRIVariationConstant constant;
            constant.globalIndex =
                server != nullptr ? server->FindOrAddConstant(name, desc.Rows * desc.Columns, desc.Elements) : -1;
            constant.registerIndex = desc.RegisterIndex;
            constant.registerCount = desc.RegisterCount;
            constant.name = name;
            variation.Constants().PushBack(constant);
        } else if (desc.Class == D3DXPC_OBJECT && SamplerKindOf(desc.Type) >= 0) {
            cRIVariationSampler sampler;
            sampler.kind = uint32_t(SamplerKindOf(desc.Type));
            sampler.name = name;
            sampler.registerIndex = int32_t(desc.RegisterIndex);
            // With a material the sampler is matched by name (-1 when no material sampler has it);
            // without one it maps to its own register.
            sampler.materialSampler = material != nullptr ? material->FindSampler(name) : int32_t(desc.RegisterIndex);
            variation.Samplers().PushBack(sampler);
        }
    }
    // Runs after the loop, so it sees every recorded constant.
    variation.MeasureRegisters();
}

void ReportMissing(const cString& key, const char* why)
{
    std::fprintf(stderr, "Shader variation %s: %s\n", key.CStr(), why);
}

}  // namespace

cRIShaderManager::cRIShaderManager() = default;

cRIShaderManager::~cRIShaderManager()
{
    // compare_exchange_strong needs an lvalue for the expected value; the pointer is cleared only
    // if it still equals this.
    cRIShaderManager* self = this;
    gManager.compare_exchange_strong(self, nullptr);
}

cRIShaderManagerDX9::cRIShaderManagerDX9()
{
    gManager.store(this);
}

cRIShaderManagerDX9* cRIShaderManagerDX9::Current()
{
    // Only the DX9 constructor stores a manager, so the downcast matches what was stored.
    return static_cast<cRIShaderManagerDX9*>(gManager.load());
}

bool cRIShaderManagerDX9::BuildVariation(cRIShader* program, uint32_t mask, const cRIMaterial* material,
                                         ID3DXBuffer** byteCode, cRIShaderVariation** variation)
{
    *byteCode = nullptr;
    *variation = nullptr;
    const cString key = BuildVariationKey(program->GetName(), program->Function(), material, mask);
    cShaderResource* resource = program->Resource();
    // A program without a resource is treated like a key without byte code.
    const int32_t index = resource != nullptr ? resource->FindVariation(key) : -1;
    if (index < 0) {
        ReportMissing(key, "no byte code");
        return false;
    }
    const cShaderVariation& stored = resource->Variations()[index];
    ID3DXBuffer* buffer = nullptr;
    if (D3DXCreateBuffer(stored.size, &buffer) != S_OK || buffer == nullptr) {
        ReportMissing(key, "no buffer for the byte code");
        return false;
    }
    // The buffer holds its own copy of the stored bytes, and the device shader is later made from
    // it.
    std::memcpy(buffer->GetBufferPointer(), stored.byteCode, stored.size);
    ID3DXConstantTable* table = nullptr;
    D3DXCONSTANTTABLE_DESC tableDesc{};
    if (D3DXGetShaderConstantTable(static_cast<const DWORD*>(buffer->GetBufferPointer()), &table) != S_OK ||
        table == nullptr || table->GetDesc(&tableDesc) != S_OK) {
        // Each failure path releases exactly what it has acquired so far.
        if (table != nullptr)
            table->Release();
        buffer->Release();
        ReportMissing(key, "unreadable constant table");
        return false;
    }
    // Sets the shader that the include handler's Open attaches includes to.
    m_include.SetCurrentShader(program);
    SetCurrentPoolIndex(5);
    cRIShaderVariation* made = new (5) cRIShaderVariation();
    if (made == nullptr) {
        table->Release();
        buffer->Release();
        return false;
    }
    // This is the caller's one reference.
    made->AddRef();
    made->Constants().Reserve(int32_t(tableDesc.Constants));
    ReadConstants(table, tableDesc.Constants, material, *made);
    // The table is no longer needed once the records are read. The buffer's reference passes to
    // the caller.
    table->Release();
    *byteCode = buffer;
    *variation = made;
    return true;
}

cRIShaderVariation* cRIShaderManagerDX9::CreateVertexVariation(cRIVertexProgram* program, const cRIMaterial* material,
                                                               uint32_t mask)
{
    ID3DXBuffer* byteCode = nullptr;
    cRIShaderVariation* variation = nullptr;
    if (!BuildVariation(program, mask, material, &byteCode, &variation))
        return nullptr;
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    IDirect3DVertexShader9* shader = nullptr;
    // Without a platform or device the shader stays null, yet the variation is still returned with
    // its records.
    if (platform != nullptr && platform->Device() != nullptr)
        platform->Device()->CreateVertexShader(static_cast<const DWORD*>(byteCode->GetBufferPointer()), &shader);
    variation->SetShader(shader);
    // The buffer is released once the device shader has been made from it.
    byteCode->Release();
    return variation;
}

cRIShaderVariation* cRIShaderManagerDX9::CreateFragmentVariation(cRIFragmentProgram* program,
                                                                 const cRIMaterial* material, uint32_t mask)
{
    ID3DXBuffer* byteCode = nullptr;
    cRIShaderVariation* variation = nullptr;
    if (!BuildVariation(program, mask, material, &byteCode, &variation))
        return nullptr;
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    IDirect3DPixelShader9* shader = nullptr;
    if (platform != nullptr && platform->Device() != nullptr)
        platform->Device()->CreatePixelShader(static_cast<const DWORD*>(byteCode->GetBufferPointer()), &shader);
    // Same order as the vertex path: the shader is created if a device exists, then the byte code
    // is released.
    variation->SetShader(shader);
    byteCode->Release();
    return variation;
}

HRESULT cRIShaderIncludeHandler::Open(DWORD, const char* fileName, const void*, const void** data, UINT* bytes)
{
    // A nonzero return reports failure for any missing argument.
    if (fileName == nullptr || data == nullptr || bytes == nullptr)
        return 1;
    const cString name(fileName);
    cResource* found = cResourceManager::FindResourceByName(name);
    if (found == nullptr || !found->IsA(cShaderResource::Class()))
        return 1;
    auto* resource = static_cast<cShaderResource*>(found);
    if (resource->SourceText.IsEmpty())
        return 1;
    // A function name of a single space marks an include-only shader reference.
    const cString noFunction(" ");
    // An existing reference is reused; otherwise a new one is made in pool 5.
    auto* include = static_cast<cRIShader*>(resource->FindShaderRef(name, noFunction));
    if (include == nullptr) {
        SetCurrentPoolIndex(5);
        include = new (5) cRIShader(name, noFunction, resource);
    }
    // The current shader is held weakly; if it is gone, the source is still served but no include
    // is recorded.
    if (auto* current = static_cast<cRIShader*>(m_current.Get()); current != nullptr) {
        if (include != nullptr)
            current->AddInclude(include);
        resource->CollectShaderRefs(*current);
    }
    *data = resource->SourceText.CStr();
    *bytes = UINT(resource->SourceText.Length());
    return 0;
}

void cRIShaderIncludeHandler::SetCurrentShader(cRIShader* shader)
{
    m_current = shader;
}

HRESULT cRIShaderIncludeHandler::Close(const void*)
{
    return 0;
}
