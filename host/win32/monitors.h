#pragma once
// Display monitors and the desktop's device capabilities, headless. The monitors are whatever
// tests set (win32_host::SetMonitors); at start one primary monitor of 1280 x 720 at 60 Hz
// whose work area is the whole monitor. Handles are 1-based positions in that list.

#include <vector>

#include "host/win32/win32_types.h"

struct cHostMonitor;
using HMONITOR = cHostMonitor*;
struct cHostDisplayContext;
using HDC = cHostDisplayContext*;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;
inline constexpr int SM_CMONITORS = 80;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int VREFRESH = 116;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

struct MONITORINFOEXA : MONITORINFO {
    char szDevice[CCHDEVICENAME];
};

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC context, RECT* rectangle, LPARAM data);

// Calls the procedure for every monitor in order until it returns FALSE.
BOOL EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC procedure, LPARAM data);
// Needs cbSize of MONITORINFO or MONITORINFOEXA; FALSE for an unknown monitor or one made
// unreadable by the test.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// The monitor that holds the rectangle's centre, else the nearest by distance; with no monitor,
// or for MONITOR_DEFAULTTONULL and no overlap, null.
HMONITOR MonitorFromRect(const RECT* rectangle, DWORD flags);
// By the window's rectangle; null for an unknown window.
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
int GetSystemMetrics(int index);
HWND GetDesktopWindow();
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC context);
// HORZRES, VERTRES and VREFRESH of the primary monitor, 0 without one; LOGPIXELSX and
// LOGPIXELSY from win32_host::ScreenDpi.
int GetDeviceCaps(HDC context, int index);

namespace win32_host {

struct cMonitorSetup {
    RECT rect;
    RECT work;
    bool primary;
    int refreshRate;
    bool readable;      // false: GetMonitorInfoA fails for it
};

void SetMonitors(const std::vector<cMonitorSetup>& monitors);
// The one primary 1280 x 720 monitor again.
void ResetMonitors();

}
