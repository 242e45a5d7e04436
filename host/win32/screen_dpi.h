#pragma once
// The screen's dots per inch that GetDeviceCaps reports for LOGPIXELSX and LOGPIXELSY: 96 in
// both directions unless the setting ZARNITH_HOST_DPI (a positive whole number, read once) or a
// test sets another.

namespace win32_host {

struct cScreenDpi {
    int x;
    int y;
};

cScreenDpi ScreenDpi();
void SetScreenDpi(const cScreenDpi& dpi);
// Back to the setting's value (or 96).
void ResetScreenDpi();

}
