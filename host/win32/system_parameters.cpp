/*
 * Keeps the three power time-outs and the thread execution state in process-wide variables behind
 * one mutex. The Win32-style calls and the win32_host accessors read and replace the same values,
 * so a value set through one side is seen through the other.
 */
#include "host/win32/system_parameters.h"

#include <mutex>

namespace {

std::mutex gSystemParametersLock;
win32_host::cPowerTimeouts gTimeouts = {1200, 3600, 900};
DWORD gExecutionState = 0;

// Maps a get code and its set code to the same field, so a set is seen by the matching get; any
// other code gives null.
int* TimeoutOf(UINT action)
{
    switch (action) {
    case SPI_GETLOWPOWERTIMEOUT:
    case SPI_SETLOWPOWERTIMEOUT:
        return &gTimeouts.lowPower;
    case SPI_GETPOWEROFFTIMEOUT:
    case SPI_SETPOWEROFFTIMEOUT:
        return &gTimeouts.powerOff;
    case SPI_GETSCREENSAVETIMEOUT:
    case SPI_SETSCREENSAVETIMEOUT:
        return &gTimeouts.screenSaver;
    default:
        return nullptr;
    }
}

bool IsGetCode(UINT action)
{
    return action == SPI_GETLOWPOWERTIMEOUT || action == SPI_GETPOWEROFFTIMEOUT ||
           action == SPI_GETSCREENSAVETIMEOUT;
}

}

BOOL SystemParametersInfoA(UINT action, UINT parameter, void* value, UINT)
{
    std::lock_guard<std::mutex> guard(gSystemParametersLock);
    int* timeout = TimeoutOf(action);
    if (timeout == nullptr)
        return FALSE;
    // A set stores `parameter` as an int and ignores `value`: SPI_SETSCREENSAVETIMEOUT with 600
    // makes the next SPI_GETSCREENSAVETIMEOUT write 600.
    if (IsGetCode(action)) {
        if (value == nullptr)
            return FALSE;
        *static_cast<int*>(value) = *timeout;
    } else {
        *timeout = static_cast<int>(parameter);
    }
    return TRUE;
}

DWORD SetThreadExecutionState(DWORD state)
{
    std::lock_guard<std::mutex> guard(gSystemParametersLock);
    DWORD previous = gExecutionState;
    // The state is stored whole, flags and all, and is not combined with the previous one.
    gExecutionState = state;
    return previous;
}

namespace win32_host {

cPowerTimeouts PowerTimeouts()
{
    std::lock_guard<std::mutex> guard(gSystemParametersLock);
    return gTimeouts;
}

void SetPowerTimeouts(const cPowerTimeouts& timeouts)
{
    std::lock_guard<std::mutex> guard(gSystemParametersLock);
    gTimeouts = timeouts;
}

DWORD ExecutionState()
{
    std::lock_guard<std::mutex> guard(gSystemParametersLock);
    return gExecutionState;
}

}
