/*
 * Converts the host clock's nanoseconds to milliseconds, keeping the low 32 bits.
 */
#include "host/win32/tick_count.h"

#include "host/win32/stepped_clock.h"

DWORD GetTickCount()
{
    return static_cast<DWORD>(static_cast<uint64_t>(win32_host::ClockNanoseconds() / 1'000'000));
}
