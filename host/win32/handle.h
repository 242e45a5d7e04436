#pragma once
// Kernel object handles and the calling thread's last error code.

#include "host/win32/win32_types.h"

// Error codes that calls of several headers set.
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// Base of every object a HANDLE points to.
struct cHostObject {
    virtual ~cHostObject() = default;
};

// Destroys the object; null, INVALID_HANDLE_VALUE and the pseudo handles of the current
// process and thread give FALSE and destroy nothing.
BOOL CloseHandle(HANDLE handle);

DWORD GetLastError();
void SetLastError(DWORD error);
