#pragma once
// Environment variables. "APPDATA" and "USERPROFILE" both name the user's data folder:
// $XDG_DATA_HOME, else $HOME/.local/share (unset when neither is set). Every other name reads
// the process environment as it stands.

#include "host/win32/threads.h"

inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

// The value, terminated, and its length without the terminator; 0 when the variable is unset.
// A buffer too small receives nothing, and the result is the size needed with the terminator.
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
