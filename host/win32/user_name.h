#pragma once
// The name of the user at the computer. ZARNITH_HOST_USER_NAME, read at every call, stands for
// it (unset: $USER); an empty name makes the call fail. Tests set it with win32_host::SetUserName.

#include "host/win32/threads.h"

#include <optional>
#include <string>

using WCHAR = char16_t;

inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

// On success the name as UTF-16, terminated, and its length with the terminator in `size`; a
// buffer too small fails with ERROR_INSUFFICIENT_BUFFER and the size needed in `size`.
BOOL GetUserNameW(WCHAR* buffer, DWORD* size);

namespace win32_host {

// A name in place of the setting (empty: the call fails); nullopt goes back to the setting.
void SetUserName(std::optional<std::string> name);

}
