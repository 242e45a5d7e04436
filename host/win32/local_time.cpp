/*
 * Fills a SYSTEMTIME either from a fixed override that tests set or from win32_host::WallClockNow
 * broken into calendar fields. gLocalTimeLock guards only the override; the clock path runs
 * without it. Under the stepped clock the instant is broken down as UTC, so every time zone shows
 * the same date and time.
 */
#include "host/win32/local_time.h"

#include "host/win32/stepped_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace {

std::mutex gLocalTimeLock;
std::optional<SYSTEMTIME> gOverride;

}

void GetLocalTime(SYSTEMTIME* time)
{
    {
        std::lock_guard<std::mutex> guard(gLocalTimeLock);
        // A set override wins over the clock entirely, stepped or not.
        if (gOverride) {
            *time = *gOverride;
            return;
        }
    }
    using namespace std::chrono;
    auto now = win32_host::WallClockNow();
    std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds are the sub-second part of the epoch count: one stepped pass, 16'666'666 ns,
    // truncates to 16.
    auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The stepped local time is the stepped wall clock as it stands, whatever the time zone.
    std::tm local{};
    if (win32_host::IsClockStepped())
        gmtime_r(&seconds, &local);
    else
        localtime_r(&seconds, &local);
    // std::tm counts years from 1900 and months from 0, while SYSTEMTIME wants the calendar year
    // and months 1..12.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(milliseconds);
}

namespace win32_host {

void SetLocalTimeOverride(const std::optional<SYSTEMTIME>& time)
{
    std::lock_guard<std::mutex> guard(gLocalTimeLock);
    gOverride = time;
}

}
