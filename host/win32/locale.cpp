/*
 * Keeps one process-wide user locale, a language id and an abbreviated country name. It is built
 * on first use from defaults and two environment variables and is later changed by the win32_host
 * setters. Every reader and writer takes gLocaleLock before touching it.
 */
#include "host/win32/locale.h"

#include "host/win32/handle.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;

struct cUserLocale {
    LANGID languageId = 0x409;
    std::string country = "USA";

    cUserLocale()
    {
        if (const char* id = std::getenv("ZARNITH_HOST_LANGID"))
            languageId = static_cast<LANGID>(std::strtoul(id, nullptr, 0));
        if (const char* name = std::getenv("ZARNITH_HOST_COUNTRY"))
            country = name;
    }
};

std::mutex gLocaleLock;

cUserLocale& Locale()
{
    static cUserLocale locale;
    return locale;
}

}

LANGID GetUserDefaultLangID()
{
    std::lock_guard<std::mutex> guard(gLocaleLock);
    return Locale().languageId;
}

int GetLocaleInfoA(LCID, LCTYPE field, char* data, int size)
{
    // Only the abbreviated country name is served, and the locale argument is ignored.
    if (field != LOCALE_SABBREVCTRYNAME) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::lock_guard<std::mutex> guard(gLocaleLock);
    const std::string& country = Locale().country;
    // The count includes the terminator, so "USA" needs 4.
    int needed = static_cast<int>(country.size()) + 1;
    // A size of 0 is a query for the length, and data is left untouched.
    if (size == 0)
        return needed;
    // A short buffer gets nothing copied, not even a truncated name.
    if (data == nullptr || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, country.c_str(), static_cast<size_t>(needed));
    return needed;
}

namespace win32_host {

void SetUserLanguageId(LANGID id)
{
    std::lock_guard<std::mutex> guard(gLocaleLock);
    Locale().languageId = id;
}

void SetUserCountry(const std::string& abbreviatedName)
{
    std::lock_guard<std::mutex> guard(gLocaleLock);
    Locale().country = abbreviatedName;
}

}
