#pragma once
// Live D3DX buffers by address, so that byte code handed over as a bare pointer is read only
// within the buffer it lies in.

#include <cstddef>
#include <cstdint>

void RegisterD3DXBuffer(const uint8_t* start, size_t size);
void UnregisterD3DXBuffer(const uint8_t* start);
// The bytes from `pointer` to the end of the live buffer holding it; false when none holds it.
bool FindD3DXBufferRange(const void* pointer, const uint8_t** start, size_t* available);
