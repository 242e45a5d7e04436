#pragma once
// Time since start-up from the performance counter, and the packed local time. Any thread may
// call these: they only read the counter and the clock.

#include <cstdint>

// (now - start) * 1000 + 500, divided by the counter frequency: rounded milliseconds since the
// memory system started.
uint64_t GetElapsedMilliseconds();
// (now - start) * 1000000 + 500000, divided by the counter frequency.
uint64_t GetElapsedMicroseconds();

// High word: year << 20 | month << 8 | day; low word: hour << 24 | minute << 18 |
// second << 12 (the low 12 bits are 0).
uint64_t GetPackedLocalTime();
