/*
 * Keeps one process-wide list of strict-mode errors behind a mutex. It also holds the checks that
 * find those errors. Each check only looks at its arguments and returns an error text or null.
 * Reporting the error and refusing the call are left to the caller. Errors hands back a copy of
 * the list, so a reader never holds the lock while another thread reports.
 */
#include "host/d3d9/d3d9_strict.h"

#include "host/d3d9/shader_bytecode.h"

#include <mutex>

namespace d3d9_host {
namespace {

// Guards s_errors for Errors, ClearErrors and ReportError, which may be called from any thread.
std::mutex s_strictMutex;
std::vector<std::string> s_errors;

}  // namespace

// Returns a copy made under the lock, so later reports do not change what the caller holds.
std::vector<std::string> Errors() {
    std::lock_guard lock(s_strictMutex);
    return s_errors;
}

void ClearErrors() {
    std::lock_guard lock(s_strictMutex);
    s_errors.clear();
}

void ReportError(std::string text) {
    std::lock_guard lock(s_strictMutex);
    s_errors.push_back(std::move(text));
}

}  // namespace d3d9_host

const char* BufferLockError(DWORD usage, DWORD flags, bool locked) {
    // The already-locked case is checked first. A second lock on a locked non-dynamic buffer
    // therefore reports the lock, not the flags.
    if (locked) {
        return "Lock: the buffer is already locked";
    }
    // Either flag alone is enough to fail when the buffer was not made with D3DUSAGE_DYNAMIC.
    if ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) != 0 && (usage & D3DUSAGE_DYNAMIC) == 0) {
        return "Lock: D3DLOCK_DISCARD or D3DLOCK_NOOVERWRITE on a buffer that is not dynamic";
    }
    return nullptr;
}

const char* LevelLockError(bool locked) {
    return locked ? "LockRect: the level is already locked" : nullptr;
}

const char* ConstantRangeError(UINT start, UINT count, UINT registers) {
    // The sum is taken in 64 bits so it cannot wrap. In 32 bits, a start of 0xFFFFFFFF with a
    // count of 2 would wrap to 1 and pass.
    if (uint64_t(start) + count > registers) {
        // The message is chosen by comparing against the vertex register count. Any other count
        // gets the pixel message.
        return registers == kVertexShaderConstantRegisters ? "SetVertexShaderConstantF: registers beyond c255"
                                                            : "SetPixelShaderConstantF: registers beyond c223";
    }
    return nullptr;
}

const char* ClearError(DWORD flags, const cD3D9Level* depthStencil) {
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depthStencil == nullptr) {
        return "Clear: depth or stencil without a depth-stencil surface";
    }
    cD3D9FormatLayout layout{};
    // A format DescribeFormat does not know is treated as having no stencil.
    if ((flags & D3DCLEAR_STENCIL) != 0 && depthStencil != nullptr &&
        (!DescribeFormat(depthStencil->format, &layout) || !layout.stencil)) {
        return "Clear: stencil on a depth-stencil surface without stencil";
    }
    return nullptr;
}

const char* ShaderKindError(bool vertexShader, DWORD versionToken) {
    // The whole version token must match exactly, not only its shader-kind bits.
    const DWORD wanted = vertexShader ? kVertexShaderVersionToken : kPixelShaderVersionToken;
    if (versionToken != wanted) {
        return vertexShader ? "CreateVertexShader: the byte code is not a vertex shader"
                            : "CreatePixelShader: the byte code is not a pixel shader";
    }
    return nullptr;
}

uint64_t VerticesOfDraw(DWORD primitiveType, UINT primitiveCount) {
    // Widened to 64 bits so 3 * n cannot overflow for any UINT count. For example, a strip of 4
    // triangles reads 4 + 2 = 6 vertices, and a list of 3 lines reads 6.
    const uint64_t n = primitiveCount;
    switch (primitiveType) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return 2 * n;
    case D3DPT_LINESTRIP: return n + 1;
    case D3DPT_TRIANGLELIST: return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n + 2;
    default: return 0;
    }
}
