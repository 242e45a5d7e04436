#pragma once
// Scalar and handle types of the Win32 stand-in, so that callers read like the platform code
// they were written as.

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using LANGID = uint16_t;
using LCID = uint32_t;
using LCTYPE = uint32_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// COM-style results (Direct3D, DirectInput): negative values are failures.
inline constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
inline constexpr bool FAILED(HRESULT result) { return result < 0; }

// Kernel objects (file mappings, later threads and events) are heap objects behind HANDLE;
// CloseHandle destroys them.
using HANDLE = void*;
using HINSTANCE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t{-1});

struct cHostWindow;
using HWND = cHostWindow*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
