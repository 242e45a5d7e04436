#pragma once
// The synchronised clock: the engine's millisecond time base (the scheduler and many other
// subsystems read it). Any thread may call it: a process-wide critical section serialises the
// reads. The section is made on the first read and lives until the process ends.

#include <cstdint>

// Milliseconds since start-up (GetElapsedMilliseconds), read under the clock's lock.
uint64_t GetSynchronisedTime();
