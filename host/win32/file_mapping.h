#pragma once
// Named file mappings, as far as a single-instance check needs them.
//
// A named mapping becomes an exclusive advisory lock (flock) on the file "<name>.lock" in the
// runtime folder ($XDG_RUNTIME_DIR, else /tmp). While any handle to the mapping of a name is
// open, a further creation with that name, in this or another process, still returns a handle
// but sets the last error to ERROR_ALREADY_EXISTS. Closing the handle releases the lock.
// No memory is mapped: nothing here asks for a view.

#include "host/win32/handle.h"

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD SEC_COMMIT = 0x4000000;

// `file` must be INVALID_HANDLE_VALUE (page-file backed); protection and size are accepted
// and ignored. Returns null (last error set) when the lock file cannot be opened.
HANDLE CreateFileMappingA(HANDLE file, void* attributes, DWORD protection, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, const char* name);
