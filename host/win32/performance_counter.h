#pragma once
// Performance counter stand-in: a steady clock in nanosecond ticks (stepped under the stepped
// clock, stepped_clock.h).

#include <cstdint>

bool QueryPerformanceFrequency(int64_t* frequency);
bool QueryPerformanceCounter(int64_t* counter);
