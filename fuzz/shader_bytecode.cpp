// Shader byte code from outside bytes, as the shader manager hands it to the device: copied into
// a D3DX buffer, its constant table read (every constant's description) and a vertex or pixel
// shader made from it on a strict device. The strict device's error list is emptied each run.

#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_strict.h"
#include "host/d3d9/d3dx9.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

size_t g_nameBytes = 0;   // the names are read through, so that a bad name pointer shows

// One strict device for the whole run.
IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* const device = [] {
        IDirect3DDevice9* made = nullptr;
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION | D3D_SDK_DEBUG_BIT);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        if (d3d != nullptr) {
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &made);
            d3d->Release();
        }
        return made;
    }();
    return device;
}

void ReadTable(const DWORD* code)
{
    ID3DXConstantTable* table = nullptr;
    if (D3DXGetShaderConstantTable(code, &table) != S_OK)
        return;
    D3DXCONSTANTTABLE_DESC desc{};
    table->GetDesc(&desc);
    for (UINT i = 0; i < desc.Constants; ++i) {
        D3DXCONSTANT_DESC constant{};
        UINT count = 1;
        if (table->GetConstantDesc(table->GetConstant(nullptr, i), &constant, &count) == S_OK)
            g_nameBytes += std::strlen(constant.Name);
    }
    table->Release();
}

void MakeShader(IDirect3DDevice9* device, const DWORD* code)
{
    IDirect3DVertexShader9* vertex = nullptr;
    if (device->CreateVertexShader(code, &vertex) == S_OK)
        vertex->Release();
    IDirect3DPixelShader9* pixel = nullptr;
    if (device->CreatePixelShader(code, &pixel) == S_OK)
        pixel->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IDirect3DDevice9* device = Device();
    ID3DXBuffer* buffer = nullptr;
    if (device == nullptr || size == 0 || D3DXCreateBuffer(DWORD(size), &buffer) != S_OK)
        return 0;
    std::memcpy(buffer->GetBufferPointer(), data, size);
    const auto* code = static_cast<const DWORD*>(buffer->GetBufferPointer());
    ReadTable(code);
    MakeShader(device, code);
    buffer->Release();
    d3d9_host::ClearErrors();
    return 0;
}
