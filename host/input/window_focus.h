#pragma once
// The few Win32 calls the input devices make about the program and its focus: the module
// handle and (from the window stand-in) the calling thread's active window and the foreground
// window. Headless, the two windows are whatever the window manager or tests set; both are null
// at start, so the program counts as being in the foreground.

#include "host/win32/windows.h"

// The program's own module for a null name; null for any other name.
HINSTANCE GetModuleHandleW(const wchar_t* moduleName);

namespace input_host {

void SetActiveWindow(HWND window);
void SetForegroundWindow(HWND window);

}
