#pragma once
// The current process and thread, and yielding.

#include "host/win32/win32_types.h"

// Pseudo handles that stand for the caller; CloseHandle is not needed on them.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// 0 yields the rest of the time slice.
void Sleep(DWORD milliseconds);
