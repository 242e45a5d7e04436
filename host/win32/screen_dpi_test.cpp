/*
 * Checks that GetDeviceCaps on the desktop context reports the DPI set through SetScreenDpi, each
 * axis separately, and restores the setting afterwards.
 */
#include "host/win32/screen_dpi.h"

#include "host/win32/monitors.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ScreenDpi, TheDesktopContextReportsTheScreenDpi)
{
    // The default of 96 is checked only when the environment does not override it.
    if (std::getenv("ZARNITH_HOST_DPI") == nullptr) {
        EXPECT_EQ(GetDeviceCaps(GetDC(GetDesktopWindow()), LOGPIXELSX), 96) << "the default";
    }
    win32_host::SetScreenDpi({120, 144});
    HWND desktop = GetDesktopWindow();
    HDC context = GetDC(desktop);
    EXPECT_EQ(GetDeviceCaps(context, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(context, LOGPIXELSY), 144);
    ReleaseDC(desktop, context);
    win32_host::ResetScreenDpi();
}
