#pragma once
// Checks of the debug runtime. With D3D_SDK_DEBUG_BIT given to Direct3DCreate9 (strict mode)
// each failed check lists an error and the call fails with D3DERR_INVALIDCALL:
//   Reset while a default-pool resource, an additional swap chain, a query or a held back
//   buffer lives; locking a locked resource; D3DLOCK_DISCARD or D3DLOCK_NOOVERWRITE on a
//   buffer without D3DUSAGE_DYNAMIC; a draw reading beyond the bound vertex or index buffers;
//   shader constants beyond 256 (vertex) or 224 (pixel) registers; clearing stencil without a
//   depth-stencil surface that has stencil; pixel byte code to CreateVertexShader or the reverse.
// Outside strict mode only what would read or write beyond memory fails (constant ranges, lock
// ranges) and byte code of the wrong kind is refused; nothing is listed.
// Calls from a thread other than the device's owner are listed in both modes and go on.

#include "host/d3d9/d3d9_levels.h"

#include <string>
#include <vector>

namespace d3d9_host {

std::vector<std::string> Errors();
void ClearErrors();
void ReportError(std::string text);

}  // namespace d3d9_host

// Each returns the error's text, or null when the call is sound.
const char* BufferLockError(DWORD usage, DWORD flags, bool locked);
const char* LevelLockError(bool locked);
const char* ConstantRangeError(UINT start, UINT count, UINT registers);
const char* ClearError(DWORD flags, const cD3D9Level* depthStencil);
const char* ShaderKindError(bool vertexShader, DWORD versionToken);
// Vertices a draw of that many primitives reads; 0 for an unknown primitive type.
uint64_t VerticesOfDraw(DWORD primitiveType, UINT primitiveCount);
