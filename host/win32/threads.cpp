#include "host/win32/threads.h"

#include <chrono>
#include <thread>

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(intptr_t{-1});
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(intptr_t{-2});
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
