#pragma once
// The native handle of the main window, for the main loop's close request. The window
// manager sets it when it opens the main window and clears it when the window is gone.

#include "host/win32/win32_types.h"

HWND GetMainWindowHandle();
void SetMainWindowHandle(HWND window);
