/*
 * Holds the main window's native handle in one file-local variable.
 */
#include "engine/core/app/main_window.h"

namespace {
HWND gMainWindow = nullptr;
}

HWND GetMainWindowHandle()
{
    return gMainWindow;
}

void SetMainWindowHandle(HWND window)
{
    gMainWindow = window;
}
