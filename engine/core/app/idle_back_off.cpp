#include "engine/core/app/idle_back_off.h"

#include "host/win32/threads.h"

void cIdleBackOff::Wait()
{
    if (IsSleeping()) {
        SleepEx(kIdleWaitMilliseconds, TRUE);
        return;
    }
    ++m_emptyPolls;
    if (SleepEx(0, TRUE) != WAIT_IO_COMPLETION)
        Sleep(0);
}
