#pragma once
// The computer's name. ZARNITH_HOST_NET_COMPUTER_NAME, read at every call, stands for it:
// unset gives the system's host name, an empty value makes the call fail.

#include "host/win32/threads.h"

inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;

// On success the name, terminated, and its length in `size`; a buffer too small fails with
// ERROR_BUFFER_OVERFLOW and the size needed (terminator included) in `size`.
BOOL GetComputerNameA(char* buffer, DWORD* size);
