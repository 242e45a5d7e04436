#include "host/win32/cursor.h"

#include <mutex>

namespace {

std::mutex gCursorLock;
int gDisplayCount = 0;
std::optional<RECT> gClip;

}

int ShowCursor(BOOL show)
{
    std::lock_guard<std::mutex> guard(gCursorLock);
    gDisplayCount += show ? 1 : -1;
    return gDisplayCount;
}

BOOL ClipCursor(const RECT* rectangle)
{
    std::lock_guard<std::mutex> guard(gCursorLock);
    gClip = rectangle != nullptr ? std::optional<RECT>(*rectangle) : std::nullopt;
    return TRUE;
}

namespace win32_host {

int CursorDisplayCount()
{
    std::lock_guard<std::mutex> guard(gCursorLock);
    return gDisplayCount;
}

std::optional<RECT> CursorClip()
{
    std::lock_guard<std::mutex> guard(gCursorLock);
    return gClip;
}

}
