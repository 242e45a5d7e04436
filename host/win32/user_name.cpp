/*
 * Answers GetUserNameW from a name chosen in order: the override set through
 * win32_host::SetUserName, then a setting in the environment, then USER. The chosen UTF-8 name is
 * widened to UTF-16 and copied with its terminator. Only the override sits behind the mutex; the
 * environment is read again at every call.
 */
#include "host/win32/user_name.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex gLock;
std::optional<std::string> gOverride;

std::string CurrentName()
{
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (gOverride)
            return *gOverride;
    }
    if (const char* setting = std::getenv("ZARNITH_HOST_USER_NAME"))
        return setting;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string Widen(const std::string& text)
{
    std::u16string wide;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 0xC3 has top bits 110, so 1. A
        // stray continuation byte or a byte of 0xF8 and above gives -1.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // Catches a sequence cut off by the end of the text; a single byte (0 extra) never fails
        // here.
        if (extra < 0 || i + std::size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            wide.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For "é" (C3 A9): 0xC3 & 0x1F = 0x03, and then 0x03
        // << 6 | 0x29 = 0xE9.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid || code > 0x10FFFF) {
            wide.push_back(u'\uFFFD');
            // Advances by one byte only, so each following byte is read again and a bad
            // continuation byte becomes its own U+FFFD.
            ++i;
            continue;
        }
        // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D =
        // D83D and 0xDC00 + 0x200 = DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            wide.push_back(char16_t(0xD800 + (code >> 10)));
            wide.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(char16_t(code));
        }
        i += std::size_t(extra) + 1;
    }
    return wide;
}

}  // namespace

BOOL GetUserNameW(WCHAR* buffer, DWORD* size)
{
    if (buffer == nullptr || size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string name = Widen(CurrentName());
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const auto needed = static_cast<DWORD>(name.size() + 1);
    // The count includes the terminator: "ann" needs 4. A smaller buffer receives nothing, and
    // `size` reports the need.
    if (needed > *size) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = u'\0';
    *size = needed;
    return TRUE;
}

namespace win32_host {

void SetUserName(std::optional<std::string> name)
{
    std::lock_guard<std::mutex> guard(gLock);
    gOverride = std::move(name);
}

}
