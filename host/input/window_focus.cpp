/*
 * Returns an address inside this module as the program's own handle for a null module name, and
 * passes both focus setters straight through to the global window calls.
 */
#include "host/input/window_focus.h"

namespace {

char gProgramModule;

}

HINSTANCE GetModuleHandleW(const wchar_t* moduleName)
{
    // Only a null name yields a handle; the handle is the address of a private byte, so it stays
    // the same and non-null for the whole run.
    return moduleName == nullptr ? &gProgramModule : nullptr;
}

namespace input_host {

void SetActiveWindow(HWND window)
{
    ::SetActiveWindow(window);
}

void SetForegroundWindow(HWND window)
{
    ::SetForegroundWindow(window);
}

}
