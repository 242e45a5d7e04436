#pragma once
// Headless top-level and child windows: window classes, creation with a class's procedure,
// user data and extended style, position and size, visibility and z-order, text, parents,
// activation, keyboard focus and the foreground window. Nothing is drawn.
//
// A window made by CreateWindowExA is a headless window of the calling thread (window_messages.h)
// whose messages go to its class's procedure; its state lives here until DestroyWindow. The
// class "tooltips_class32" is built in: its windows keep the tools that TTM_ADDTOOLW and
// TTM_DELTOOLW add and remove, for tests to read. The active and foreground windows are
// process-wide and null at start (the program counts as being in front). All calls are safe from
// any thread. Activating a window made here also brings it to the foreground, as the active
// window of the program in front is.

#include <cstdint>
#include <string>
#include <vector>

#include "host/win32/win32_types.h"
#include "host/win32/window_messages.h"

using ATOM = WORD;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using LONG_PTR = intptr_t;

inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;

// WM_SIZE size types and WM_ACTIVATE states (whole wParam values).
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWDEFAULT = 10;

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t{-1});
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t{-2});
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;

inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;

inline constexpr UINT TTM_ADDTOOLW = 0x0432;
inline constexpr UINT TTM_DELTOOLW = 0x0433;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr const char* TOOLTIPS_CLASSA = "tooltips_class32";

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const wchar_t* lpszMenuName;
    const wchar_t* lpszClassName;
    HICON hIconSm;
};

struct TOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;          // the owner
    uintptr_t uId;
    RECT rect;
    HINSTANCE hinst;
    const wchar_t* lpszText;
    LPARAM lParam;
};

// 0 when the name is taken or the description is incomplete.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(const wchar_t* className, HINSTANCE instance);
// Icon resources exist as handles only; any number gives one.
HICON LoadIconW(HINSTANCE instance, const wchar_t* name);
inline const wchar_t* MAKEINTRESOURCEW(int id)
{
    return reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(id));
}

// Null when the class is not registered or it fails on demand (win32_host::FailWindowCreation).
// The procedure receives no creation messages.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// The borders of the stand-in's windows are nothing: the rectangle is unchanged.
BOOL AdjustWindowRect(RECT* rectangle, DWORD style, BOOL menu);

LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Returns the previous value; 0 for an unknown window or index.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// Minimised: the window's last ShowWindow minimised it. False for an unknown window.
BOOL IsIconic(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rectangle);
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* text, int capacity);
HWND GetParent(HWND window);
HWND GetAncestor(HWND window, UINT flags);

// The previous one.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetFocus(HWND window);
HWND GetFocus();

namespace win32_host {

struct cToolTipTool {
    HWND owner;
    uintptr_t id;
    RECT rect;
    std::wstring text;
};

// What a window's last ShowWindow or SetWindowPos did, for tests.
struct cWindowState {
    DWORD style;
    DWORD exStyle;
    HWND parent;
    RECT rect;
    std::string text;
    bool visible;
    int lastShowCommand;        // -1 until ShowWindow
    HWND lastInsertAfter;
    UINT lastPositionFlags;
    int updates;                // UpdateWindow calls
};

// False for an unknown window.
bool WindowState(HWND window, cWindowState* state);
// The tools of a tool-tip window, in the order they were added.
std::vector<cToolTipTool> ToolTipTools(HWND toolTip);
// The next `count` CreateWindowExA calls fail.
void FailWindowCreation(int count);
// The oldest window made by CreateWindowExA that still exists and has no parent, tool tips
// aside; null when there is none.
HWND HeadlessMainWindow();

}
