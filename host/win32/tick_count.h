#pragma once
// Millisecond tick count stand-in: milliseconds of the steady clock (stepped under the stepped
// clock, stepped_clock.h), wrapping at 2^32 as the 32-bit count does. Thread-safe.

#include "host/win32/win32_types.h"

DWORD GetTickCount();
