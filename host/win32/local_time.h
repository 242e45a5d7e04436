#pragma once
// The local date and time (stepped under the stepped clock, stepped_clock.h).

#include <optional>

#include "host/win32/win32_types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;        // 1..12
    WORD wDayOfWeek;    // 0 = Sunday
    WORD wDay;          // 1..31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Thread-safe: any thread may ask.
void GetLocalTime(SYSTEMTIME* time);

namespace win32_host {

// A fixed time that GetLocalTime returns instead of the clock; nullopt returns to the clock.
void SetLocalTimeOverride(const std::optional<SYSTEMTIME>& time);

}
