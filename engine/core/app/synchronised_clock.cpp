#include "engine/core/app/synchronised_clock.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/thread_lock.h"

namespace {

// Made on first use and never deleted: a thread let go at shut-down may still read the time
// while the process ends.
cThreadLock& ClockLock()
{
    static cThreadLock* lock = new cThreadLock;
    return *lock;
}

}  // namespace

uint64_t GetSynchronisedTime()
{
    cThreadLockGuard guard(ClockLock());
    return GetElapsedMilliseconds();
}
