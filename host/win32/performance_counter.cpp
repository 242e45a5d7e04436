#include "host/win32/performance_counter.h"

#include <chrono>

bool QueryPerformanceFrequency(int64_t* frequency)
{
    *frequency = 1'000'000'000;
    return true;
}

bool QueryPerformanceCounter(int64_t* counter)
{
    using namespace std::chrono;
    *counter = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    return true;
}
