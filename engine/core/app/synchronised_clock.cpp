#include "engine/core/app/synchronised_clock.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/thread_lock.h"

namespace {

// Static storage is zeroed before any constructor runs, so a read during static initialisation
// before the lock is made finds locking disabled and runs without it, as does one after it is
// destroyed.
cThreadLock s_clockLock;

}

uint64_t GetSynchronisedTime()
{
    cThreadLockGuard guard(s_clockLock);
    return GetElapsedMilliseconds();
}
