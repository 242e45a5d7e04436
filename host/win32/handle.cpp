#include "host/win32/handle.h"

namespace {

thread_local DWORD tLastError = 0;

// INVALID_HANDLE_VALUE (-1, also the current process) and the current thread (-2) stand for
// no object.
bool IsPseudoHandle(HANDLE handle)
{
    return reinterpret_cast<intptr_t>(handle) == -1 || reinterpret_cast<intptr_t>(handle) == -2;
}

}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == nullptr || IsPseudoHandle(handle))
        return FALSE;
    delete static_cast<cHostObject*>(handle);
    return TRUE;
}

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}
