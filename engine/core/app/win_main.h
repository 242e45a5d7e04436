#pragma once
// The process entry point and its exit codes.

#include "host/win32/win32_types.h"

class cStub;

inline constexpr int kExitSteamUnavailable = 1;
inline constexpr int kExitAlreadyRunning = -1;
inline constexpr int kExitStartFailed = 2;     // InitApplication failed for a reason other than a quit

// Starts Steam, makes sure no other copy runs, creates the application, runs it and shuts it
// down. Returns 1 when Steam cannot start and -1 when another copy runs (with a message box),
// doing nothing else in either case; 2 when the application cannot start; 0 otherwise.
// `commandLine` is UTF-16 and zero-terminated (null: empty).
int wWinMain(HINSTANCE instance, HINSTANCE previousInstance, const char16_t* commandLine, int showCommand);

// The steps between start-up and shut-down: InitApplication, then (when it succeeded)
// NotifyServersOnRun, Run and NotifyServersOnRun again, then Shutdown in any case. Returns
// the exit code: 0, or kExitStartFailed when InitApplication failed without a quit request.
int RunApplication(cStub& application);

// The application data object's name (made on first use), which names the single-instance
// lock; "UNNAMED APP" when no application data object can be made.
const char* ApplicationName();
