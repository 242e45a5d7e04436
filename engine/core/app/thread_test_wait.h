#pragma once
// Waits of the thread and job tests. Each gives up after a time-out, so that a fault fails its
// test instead of hanging the run.

#include <chrono>

#include "host/win32/threads.h"

inline constexpr DWORD kThreadTestTimeoutMilliseconds = 20000;

// True once `done` holds; false when it still does not after the time-out.
template <typename Done>
bool SpinUntil(Done done, DWORD timeoutMilliseconds = kThreadTestTimeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Sleep(0);
    }
    return true;
}
