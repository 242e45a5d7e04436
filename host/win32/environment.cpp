#include "host/win32/environment.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::optional<std::string> UserDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] != '\0')
        return std::string(data);
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share";
    return std::nullopt;
}

std::optional<std::string> Lookup(const char* name)
{
    if (std::strcmp(name, "APPDATA") == 0 || std::strcmp(name, "USERPROFILE") == 0)
        return UserDataFolder();
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

}  // namespace

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size)
{
    const std::optional<std::string> value = name != nullptr ? Lookup(name) : std::nullopt;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const auto length = static_cast<DWORD>(value->size());
    if (buffer == nullptr || length + 1 > size)
        return length + 1;
    std::memcpy(buffer, value->c_str(), length + 1);
    return length;
}
