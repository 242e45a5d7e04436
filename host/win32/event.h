#pragma once
// Events: a signalled state that waits (WaitForSingleObject) consume. An auto-reset event
// releases one waiter per SetEvent and turns non-signalled again as it does; a manual-reset
// event stays signalled, releasing every waiter, until ResetEvent. Only unnamed events exist.

#include "host/win32/threads.h"

// Null for a named event. The attributes are ignored.
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
