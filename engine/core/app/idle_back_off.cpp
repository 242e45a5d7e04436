/*
 * Yields or sleeps alertably after an empty poll, and restarts the count when a queued call cuts a
 * sleep short.
 */
#include "engine/core/app/idle_back_off.h"

#include "host/win32/threads.h"

void cIdleBackOff::Wait()
{
    const bool sleeping = IsSleeping();
    if (!sleeping)
        ++m_emptyPolls;
    // A zero-length alertable SleepEx still runs queued calls; while yielding, the Sleep(0) that
    // follows gives up the time slice.
    if (SleepEx(sleeping ? m_sleepMilliseconds : 0, TRUE) == WAIT_IO_COMPLETION)
        Reset();
    else if (!sleeping)
        Sleep(0);
}
