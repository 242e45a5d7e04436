/*
 * Emulates the Win32 monitor and desktop-device calls over one process-wide list of cMonitorSetup
 * entries, which tests replace with SetMonitors. A handle is an entry's index plus one, cast to a
 * pointer, so null never names a monitor. Handles stay meaningful only while the list keeps its
 * order. Every access to the list takes gMonitorsLock. The desktop window and its device context
 * are addresses of static bytes used only as identities.
 */
#include "host/win32/monitors.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "host/win32/screen_dpi.h"
#include "host/win32/windows.h"

namespace {

std::mutex gMonitorsLock;

std::vector<win32_host::cMonitorSetup>& Monitors()
{
    // Fields in order: rect, work area, primary, refresh rate 60, readable.
    static std::vector<win32_host::cMonitorSetup> monitors{{{0, 0, 1280, 720}, {0, 0, 1280, 720}, true, 60, true}};
    return monitors;
}

HMONITOR HandleOf(std::size_t index)
{
    // Index 0 becomes handle 1, leaving null free for "no monitor".
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1));
}

// The monitor of a handle, copied, or false.
bool MonitorOf(HMONITOR monitor, win32_host::cMonitorSetup* setup)
{
    std::lock_guard<std::mutex> guard(gMonitorsLock);
    auto index = reinterpret_cast<uintptr_t>(monitor);
    // Handle 0, and any handle past the end, is rejected, so a handle from a longer list fails
    // once SetMonitors shrinks it.
    if (index == 0 || index > Monitors().size())
        return false;
    *setup = Monitors()[index - 1];
    return true;
}

int64_t DistanceSquared(const RECT& rect, int64_t x, int64_t y)
{
    // Right and bottom edges are exclusive, hence the +1. For rect {0,0,1280,720} and point
    // (1290,100): dx = 1290 - 1280 + 1 = 11 and dy = 0, giving 121. A point inside gives 0.
    int64_t dx = x < rect.left ? rect.left - x : (x >= rect.right ? x - rect.right + 1 : 0);
    int64_t dy = y < rect.top ? rect.top - y : (y >= rect.bottom ? y - rect.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

const win32_host::cMonitorSetup* Primary()
{
    // The first entry marked primary wins; null if none is, which callers must handle.
    for (const auto& monitor : Monitors()) {
        if (monitor.primary)
            return &monitor;
    }
    return nullptr;
}

cHostDisplayContext* DesktopContext()
{
    static char desktop;
    return reinterpret_cast<cHostDisplayContext*>(&desktop);
}

}

BOOL EnumDisplayMonitors(HDC context, const RECT*, MONITORENUMPROC procedure, LPARAM data)
{
    std::vector<win32_host::cMonitorSetup> monitors;
    {
        std::lock_guard<std::mutex> guard(gMonitorsLock);
        // The list is copied and the lock released before any callback, so the procedure may call
        // GetMonitorInfoA or MonitorFromRect, which take the same lock.
        monitors = Monitors();
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // The procedure gets a copy, so it cannot alter the stored rectangle.
        RECT rect = monitors[i].rect;
        if (!procedure(HandleOf(i), context, &rect, data))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    win32_host::cMonitorSetup setup;
    // cbSize must equal one of the two structure sizes exactly. A known monitor whose readable
    // flag is false fails as well.
    if (info == nullptr || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA)) ||
        !MonitorOf(monitor, &setup) || !setup.readable)
        return FALSE;
    info->rcMonitor = setup.rect;
    info->rcWork = setup.work;
    info->dwFlags = setup.primary ? MONITORINFOF_PRIMARY : 0;
    // Only the cbSize check lets info be treated as the larger structure.
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        auto* extended = static_cast<MONITORINFOEXA*>(info);
        // Cleared first so every byte after the name is zero; every monitor reports the same
        // device name.
        std::memset(extended->szDevice, 0, sizeof extended->szDevice);
        std::strcpy(extended->szDevice, "\\\\.\\DISPLAY");
    }
    return TRUE;
}

HMONITOR MonitorFromRect(const RECT* rectangle, DWORD flags)
{
    std::lock_guard<std::mutex> guard(gMonitorsLock);
    if (rectangle == nullptr || Monitors().empty())
        return nullptr;
    // The centre is summed in 64 bits so left + right cannot overflow int; {0,0,100,50} gives
    // (50,25).
    int64_t x = (int64_t{rectangle->left} + rectangle->right) / 2;
    int64_t y = (int64_t{rectangle->top} + rectangle->bottom) / 2;
    std::size_t nearest = 0;
    int64_t best = INT64_MAX;
    // Strict < keeps the first of equally near monitors, so ties go to the lower handle.
    for (std::size_t i = 0; i < Monitors().size(); ++i) {
        int64_t distance = DistanceSquared(Monitors()[i].rect, x, y);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    // Only MONITOR_DEFAULTTONULL yields null when the centre lies outside every monitor; any other
    // flag returns the nearest monitor.
    if (best != 0 && flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return HandleOf(nearest);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    RECT rect;
    // A window GetWindowRect cannot resolve gives null whatever the flags.
    if (!GetWindowRect(window, &rect))
        return nullptr;
    return MonitorFromRect(&rect, flags);
}

int GetSystemMetrics(int index)
{
    std::lock_guard<std::mutex> guard(gMonitorsLock);
    // Only SM_CMONITORS is answered; every other metric is 0.
    return index == SM_CMONITORS ? static_cast<int>(Monitors().size()) : 0;
}

HWND GetDesktopWindow()
{
    static char desktop;
    return reinterpret_cast<HWND>(&desktop);
}

HDC GetDC(HWND)
{
    return DesktopContext();
}

int ReleaseDC(HWND, HDC)
{
    // Nothing is acquired by GetDC, so releasing always reports success.
    return 1;
}

int GetDeviceCaps(HDC, int index)
{
    // The DPI is answered without gMonitorsLock, even when no monitor is primary.
    if (index == LOGPIXELSX || index == LOGPIXELSY) {
        const win32_host::cScreenDpi dpi = win32_host::ScreenDpi();
        return index == LOGPIXELSX ? dpi.x : dpi.y;
    }
    std::lock_guard<std::mutex> guard(gMonitorsLock);
    const win32_host::cMonitorSetup* primary = Primary();
    if (primary == nullptr)
        return 0;
    switch (index) {
    case HORZRES:
        // Sizes come from the full monitor rectangle, not the work area.
        return primary->rect.right - primary->rect.left;
    case VERTRES:
        return primary->rect.bottom - primary->rect.top;
    case VREFRESH:
        return primary->refreshRate;
    default:
        return 0;
    }
}

namespace win32_host {

void SetMonitors(const std::vector<cMonitorSetup>& monitors)
{
    std::lock_guard<std::mutex> guard(gMonitorsLock);
    Monitors() = monitors;
}

void ResetMonitors()
{
    // The same single monitor that Monitors() starts with.
    SetMonitors({{{0, 0, 1280, 720}, {0, 0, 1280, 720}, true, 60, true}});
}

}
