#pragma once
// The mouse as Win32 reports it, headless: the cursor's position and shape, mouse capture and
// the tracking of the mouse leaving a window. Nothing moves on its own; tests read what was
// asked.

#include "host/win32/win32_types.h"
#include "host/win32/window_messages.h"

using HCURSOR = void*;

inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_SHARED = 0x00008000;
inline constexpr UINT LR_DEFAULTSIZE = 0x00000040;
inline constexpr int OCR_NORMAL = 32512;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// System cursors by their numeric name; one shared handle per name.
void* LoadImageW(HINSTANCE instance, const wchar_t* name, UINT type, int width, int height, UINT flags);
// The previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);
// The previous capture window.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// Needs cbSize; the request is kept for tests.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

namespace win32_host {

HCURSOR CurrentCursor();
// TrackMouseEvent calls since the last reset and the last request.
int MouseTrackingRequests();
TRACKMOUSEEVENT LastMouseTracking();
// Cursor, position, capture and tracking back to the start.
void ResetMouse();

}
