#include "host/win32/computer_name.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

BOOL GetComputerNameA(char* buffer, DWORD* size)
{
    if (buffer == nullptr || size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    if (const char* setting = std::getenv("ZARNITH_HOST_NET_COMPUTER_NAME")) {
        name = setting;
    } else {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0)
            name = host;
    }
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}
