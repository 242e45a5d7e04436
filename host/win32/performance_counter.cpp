/*
 * Reports a counter in nanoseconds from the stepped clock, so the frequency is fixed at 10^9 ticks
 * per second.
 */
#include "host/win32/performance_counter.h"

#include "host/win32/stepped_clock.h"

bool QueryPerformanceFrequency(int64_t* frequency)
{
    *frequency = 1'000'000'000;
    return true;
}

bool QueryPerformanceCounter(int64_t* counter)
{
    *counter = win32_host::ClockNanoseconds();
    return true;
}
