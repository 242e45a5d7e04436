#pragma once
// The power and screen-saver time-outs (seconds), held here in place of the user's profile,
// and the thread execution state.

#include "host/win32/win32_types.h"

inline constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x0E;
inline constexpr UINT SPI_SETSCREENSAVETIMEOUT = 0x0F;
inline constexpr UINT SPI_GETLOWPOWERTIMEOUT = 0x4F;
inline constexpr UINT SPI_GETPOWEROFFTIMEOUT = 0x50;
inline constexpr UINT SPI_SETLOWPOWERTIMEOUT = 0x51;
inline constexpr UINT SPI_SETPOWEROFFTIMEOUT = 0x52;

inline constexpr DWORD ES_SYSTEM_REQUIRED = 0x00000001;
inline constexpr DWORD ES_DISPLAY_REQUIRED = 0x00000002;
inline constexpr DWORD ES_AWAYMODE_REQUIRED = 0x00000040;
inline constexpr DWORD ES_CONTINUOUS = 0x80000000;

// A get code writes the time-out as an int to `value`; a set code takes it from `parameter`.
// The profile flags are accepted and ignored: nothing is persisted. Other codes give FALSE.
BOOL SystemParametersInfoA(UINT action, UINT parameter, void* value, UINT profileFlags);

// Records the state and returns the previous one (0 before the first call).
DWORD SetThreadExecutionState(DWORD state);

namespace win32_host {

// Initial values: low power 1200, power off 3600, screen saver 900 seconds.
struct cPowerTimeouts {
    int lowPower;
    int powerOff;
    int screenSaver;
};
cPowerTimeouts PowerTimeouts();
void SetPowerTimeouts(const cPowerTimeouts& timeouts);

DWORD ExecutionState();

}
