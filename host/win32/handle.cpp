#include "host/win32/handle.h"

namespace {
thread_local DWORD tLastError = 0;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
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
