/*
 * Records the mouse state a Win32 program sets: the cursor, the position, the capture window and
 * TrackMouseEvent requests. These live in file-level variables behind one mutex, and tests read
 * them back through the win32_host readers. Nothing produces input, so values change only when a
 * caller sets them. ResetMouse restores the start state.
 */
#include "host/win32/mouse.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace {

std::mutex gMouseLock;
HCURSOR gCursor = nullptr;
POINT gPosition{0, 0};
HWND gCapture = nullptr;
int gTrackingRequests = 0;
TRACKMOUSEEVENT gLastTracking{};

}

void* LoadImageW(HINSTANCE, const wchar_t* name, UINT type, int, int, UINT)
{
    if (type != IMAGE_CURSOR)
        return nullptr;
    std::lock_guard<std::mutex> guard(gMouseLock);
    // One byte per distinct name pointer, and its address is the handle. The same numeric name
    // therefore always gives the same handle, and std::map keeps those addresses stable as entries
    // are added.
    static std::map<uintptr_t, char> cursors;
    return &cursors[reinterpret_cast<uintptr_t>(name)];
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    // Stores the new cursor and returns the old one in one step under the lock.
    return std::exchange(gCursor, cursor);
}

BOOL SetCursorPos(int x, int y)
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    // Stored as given, not clamped to any monitor.
    gPosition = {x, y};
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> guard(gMouseLock);
    *point = gPosition;
    return TRUE;
}

HWND SetCapture(HWND window)
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    return std::exchange(gCapture, window);
}

BOOL ReleaseCapture()
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    gCapture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    return gCapture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    // cbSize must equal the structure size; a rejected request is neither counted nor kept.
    if (request == nullptr || request->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    std::lock_guard<std::mutex> guard(gMouseLock);
    ++gTrackingRequests;
    gLastTracking = *request;
    return TRUE;
}

namespace win32_host {

HCURSOR CurrentCursor()
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    return gCursor;
}

int MouseTrackingRequests()
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    return gTrackingRequests;
}

TRACKMOUSEEVENT LastMouseTracking()
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    return gLastTracking;
}

void ResetMouse()
{
    std::lock_guard<std::mutex> guard(gMouseLock);
    gCursor = nullptr;
    gPosition = {0, 0};
    gCapture = nullptr;
    gTrackingRequests = 0;
    gLastTracking = {};
}

}
