#pragma once
// The wide-named event constructor and the multiple-object wait, as far as one handle goes.

#include "host/win32/event.h"

// Null for a named event. The attributes are ignored.
HANDLE CreateEventW(void* attributes, BOOL manualReset, BOOL initialState, const wchar_t* name);
// Only one handle: as WaitForSingleObject. A count other than 1 or no handles: WAIT_FAILED
// with ERROR_INVALID_PARAMETER.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
