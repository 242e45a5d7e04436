/*
 * Holds the screen DPI in a lazily made static, seeded from ZARNITH_HOST_DPI or 96, with a mutex
 * around every read and test override.
 */
#include "host/win32/screen_dpi.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr int kDefaultDpi = 96;

std::mutex gScreenDpiLock;

win32_host::cScreenDpi SettingDpi()
{
    if (const char* setting = std::getenv("ZARNITH_HOST_DPI")) {
        char* end = nullptr;
        const long dpi = std::strtol(setting, &end, 10);
        // The whole setting must be a decimal number from 1 to 10000: "120" gives 120 in both
        // directions, while "120dpi" or "0" fall back to 96.
        if (end != setting && *end == '\0' && dpi > 0 && dpi <= 10000) {
            return {int(dpi), int(dpi)};
        }
    }
    return {kDefaultDpi, kDefaultDpi};
}

win32_host::cScreenDpi& Current()
{
    static win32_host::cScreenDpi dpi = SettingDpi();
    return dpi;
}

}  // namespace

namespace win32_host {

cScreenDpi ScreenDpi()
{
    std::lock_guard<std::mutex> guard(gScreenDpiLock);
    return Current();
}

void SetScreenDpi(const cScreenDpi& dpi)
{
    std::lock_guard<std::mutex> guard(gScreenDpiLock);
    Current() = dpi;
}

void ResetScreenDpi()
{
    std::lock_guard<std::mutex> guard(gScreenDpiLock);
    // The environment is read again, so a setting changed since start takes effect.
    Current() = SettingDpi();
}

}
