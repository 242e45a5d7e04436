#pragma once
// The mouse cursor: a display count and a clipping rectangle, with nothing drawn.

#include <optional>

#include "host/win32/win32_types.h"

// Raises (show) or lowers the display count by one and returns the new count; the cursor
// is visible while the count is at least 0. The count starts at 0.
int ShowCursor(BOOL show);

// Confines the cursor to the rectangle; null releases the confinement.
BOOL ClipCursor(const RECT* rectangle);

namespace win32_host {

int CursorDisplayCount();
std::optional<RECT> CursorClip();

}
