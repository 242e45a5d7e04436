#pragma once
// Headless windows and per-thread message queues.
//
// A window is a window procedure bound to the thread that created it; nothing is drawn.
// Posted messages wait in the queue of the window's thread (or, posted with no window, of
// the posting thread) in posting order; sent messages call the procedure at once on the
// calling thread. A thread's queue exists from its first use.
//
// Stand-in close of the headless main window: with ZARNITH_HOST_QUIT_AFTER_FRAMES=N (N > 0),
// the N-th message-pump pass of the first thread that pumps (a PeekMessageA with PM_REMOVE
// that finds its queue empty ends a pass) posts WM_CLOSE to the main window
// (win32_host::HeadlessMainWindow, windows.h), once, so the program quits the way it does when
// the user closes it; without such a window it posts WM_QUIT with exit code 0 to that thread's
// queue. Unset or 0: never.

#include <cstdint>

#include "host/win32/win32_types.h"

inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT PM_NOREMOVE = 0x0;
inline constexpr UINT PM_REMOVE = 0x1;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// FALSE when the window does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure's result; 0 when the window does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Looks at the calling thread's queue for the oldest message that matches the window (null:
// any) and the message range (0, 0: any); removes it with PM_REMOVE. FALSE when none waits.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removal);
// Character messages are not produced: always FALSE.
BOOL TranslateMessage(const MSG* message);
// Calls the procedure of the message's window; 0 when it has none or no longer exists.
LRESULT DispatchMessageA(const MSG* message);
// Posts WM_QUIT with the exit code as wParam to the calling thread's queue.
void PostQuitMessage(int exitCode);
// WM_CLOSE destroys the window; everything else gives 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_DESTROY, then forgets the window and drops the messages still posted to it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

namespace win32_host {

// A window of the calling thread whose messages go to `procedure`.
HWND CreateHeadlessWindow(WNDPROC procedure);
// Replaces the quit-after-frames setting (0: never) and starts counting anew; the next
// thread that pumps is the one counted.
void SetQuitAfterFrames(uint64_t passes);

}
