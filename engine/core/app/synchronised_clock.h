#pragma once
// The synchronised clock: the engine's millisecond time base (the scheduler and many other
// subsystems read it). Any thread may call it: a process-wide critical section serialises the
// reads. The section exists from static initialisation to program end; a read outside that span
// runs without it.

#include <cstdint>

// Milliseconds since start-up (GetElapsedMilliseconds), read under the clock's lock.
uint64_t GetSynchronisedTime();
