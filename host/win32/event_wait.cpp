#include "host/win32/event_wait.h"

HANDLE CreateEventW(void* attributes, BOOL manualReset, BOOL initialState, const wchar_t* name)
{
    if (name != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return CreateEvent(attributes, manualReset, initialState, nullptr);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD milliseconds)
{
    if (count != 1 || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitForSingleObject(handles[0], milliseconds);
}
