#include "host/input/window_focus.h"

#include <atomic>

namespace {

std::atomic<HWND> gActiveWindow{nullptr};
std::atomic<HWND> gForegroundWindow{nullptr};
char gProgramModule;

}

HINSTANCE GetModuleHandleW(const wchar_t* moduleName)
{
    return moduleName == nullptr ? &gProgramModule : nullptr;
}

HWND GetActiveWindow()
{
    return gActiveWindow.load();
}

HWND GetForegroundWindow()
{
    return gForegroundWindow.load();
}

namespace input_host {

void SetActiveWindow(HWND window)
{
    gActiveWindow.store(window);
}

void SetForegroundWindow(HWND window)
{
    gForegroundWindow.store(window);
}

}
