#include "engine/core/app/synchronised_clock.h"

#include "engine/core/app/elapsed_time.h"
#include "host/win32/critical_section.h"

namespace {

// Set while the section exists; constant-initialised, so reads during static initialisation
// before the section is made see false.
constinit bool s_clockLockReady = false;

struct cClockLock {
    cClockLock()
    {
        InitializeCriticalSection(&section);
        s_clockLockReady = true;
    }
    ~cClockLock()
    {
        s_clockLockReady = false;
        DeleteCriticalSection(&section);
    }
    CRITICAL_SECTION section;
};

cClockLock s_clockLock;

}

uint64_t GetSynchronisedTime()
{
    if (!s_clockLockReady) {
        return GetElapsedMilliseconds();
    }
    EnterCriticalSection(&s_clockLock.section);
    const uint64_t now = GetElapsedMilliseconds();
    LeaveCriticalSection(&s_clockLock.section);
    return now;
}
