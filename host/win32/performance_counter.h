#pragma once
// Performance counter stand-in: a steady clock in nanosecond ticks.

#include <cstdint>

bool QueryPerformanceFrequency(int64_t* frequency);
bool QueryPerformanceCounter(int64_t* counter);
