// D3DX buffers and the registry of their address ranges.
#include "host/d3d9/d3dx9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3dx9_buffer_registry.h"

#include <map>
#include <mutex>

namespace {

std::mutex s_bufferMutex;
// Keyed by start address so that upper_bound can find the nearest buffer starting at or below any
// pointer.
std::map<uintptr_t, size_t> s_buffers;  // start address → size

}  // namespace

void RegisterD3DXBuffer(const uint8_t* start, size_t size) {
    std::lock_guard lock(s_bufferMutex);
    s_buffers[reinterpret_cast<uintptr_t>(start)] = size;
}

void UnregisterD3DXBuffer(const uint8_t* start) {
    std::lock_guard lock(s_bufferMutex);
    s_buffers.erase(reinterpret_cast<uintptr_t>(start));
}

bool FindD3DXBufferRange(const void* pointer, const uint8_t** start, size_t* available) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    std::lock_guard lock(s_bufferMutex);
    // upper_bound finds the first buffer starting above the address, and stepping back gives the
    // last one starting at or below it. Example: a buffer at 0x1000 of 0x20 bytes yields 0x10
    // available for 0x1010, but false for 0x1020 or 0x0FF0.
    auto found = s_buffers.upper_bound(address);
    if (pointer == nullptr || found == s_buffers.begin()) {
        return false;
    }
    --found;
    const uintptr_t end = found->first + found->second;
    if (address >= end) {
        return false;
    }
    *start = static_cast<const uint8_t*>(pointer);
    *available = size_t(end - address);
    return true;
}

ID3DXBuffer::ID3DXBuffer(DWORD size) : cD3D9Object(eD3D9Kind::D3DXBuffer), m_bytes(size, 0) {
    // The buffer stays in the registry for exactly the object's lifetime, so byte code in a
    // released buffer is no longer found.
    RegisterD3DXBuffer(m_bytes.data(), m_bytes.size());
}

ID3DXBuffer::~ID3DXBuffer() { UnregisterD3DXBuffer(m_bytes.data()); }

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer) {
    d3d9_host::RecordCall("D3DXCreateBuffer", Arguments(size), false);
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    if (size == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (d3d9_host::CreationFails(eD3D9Kind::D3DXBuffer)) {
        return E_OUTOFMEMORY;
    }
    *buffer = new ID3DXBuffer(size);
    return S_OK;
}
